/*
 * Drives hl::CurlHttpClient against TinyHttpServer, a one-shot loopback server on its own thread.
 * The server records the raw request and either sends a canned response or stays silent. Each test
 * checks the result fields ok, status, body and error. The server's destructor joins its thread,
 * and every wait inside it is bounded by poll timeouts, so a test never hangs.
 */
#include "platform/HttpClient.h"

#include "platform/UniqueFd.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace
{
/// A one-request HTTP server on 127.0.0.1 that answers with a canned response, or not at all.
class TinyHttpServer
{
public:
    explicit TinyHttpServer(std::string response, bool answer = true) : response_(std::move(response)), answer_(answer)
    {
        listener_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port stays zero, so the kernel picks a free one. getsockname below reads it back
        // into port_.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(listener_.get(), 4);
        socklen_t len = sizeof(addr);
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, after port_ and the listener are ready, because serve() uses both.
        thread_ = std::thread([this] { serve(); });
    }
    // Joins the thread. When no request arrives, this waits out the 5-second accept poll.
    ~TinyHttpServer() { thread_.join(); }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    const std::string& request() const { return request_; }

private:
    void serve()
    {
        // Bounded in time whatever the client does.
        pollfd p{listener_.get(), POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return;
        hl::UniqueFd client(::accept(listener_.get(), nullptr, nullptr));
        char buf[4096];
        // Reads until the blank line that ends the headers. The GET requests sent here have no
        // body.
        while (request_.find("\r\n\r\n") == std::string::npos)
        {
            pollfd c{client.get(), POLLIN, 0};
            if (::poll(&c, 1, 5000) <= 0)
                return;
            const ssize_t n = ::recv(client.get(), buf, sizeof(buf), 0);
            if (n <= 0)
                return;
            request_.append(buf, static_cast<std::size_t>(n));
        }
        // Silent mode holds the connection open up to 3 s, or until the client closes it after its
        // own timeout.
        if (!answer_)
        {
            pollfd c{client.get(), POLLIN, 0};
            ::poll(&c, 1, 3000); // until the client gives up
            return;
        }
        ::send(client.get(), response_.data(), response_.size(), MSG_NOSIGNAL);
    }

    std::string response_;
    bool answer_;
    hl::UniqueFd listener_;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

// Connection: close plus an exact Content-Length lets the client know where the body ends.
std::string okResponse(const std::string& body, const std::string& status = "200 OK")
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class CurlHttpClientTest : public ::testing::Test
{
protected:
    hl::CurlHttpClient client;
};
} // namespace

TEST_F(CurlHttpClientTest, GetsTheBodyWithAgentAndNoCache)
{
    const std::string body = "{\"forceToUpdate\":\"1.0.3.1\"}";
    TinyHttpServer server(okResponse(body));
    // Arguments after the URL are the User-Agent, a 1024-byte body limit and a 5000 ms timeout.
    // The request must carry the agent and Cache-Control: no-cache.
    const hl::HttpResponse r = client.get(server.url("/93500/28000000"), "TumblekinServer", 1024, 5000);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, body);
    EXPECT_NE(server.request().find("GET /93500/28000000 HTTP/1.1"), std::string::npos);
    EXPECT_NE(server.request().find("User-Agent: TumblekinServer\r\n"), std::string::npos);
    EXPECT_NE(server.request().find("Cache-Control: no-cache"), std::string::npos);
}

TEST_F(CurlHttpClientTest, BodyIsCutAtMaxBytes)
{
    TinyHttpServer server(okResponse(std::string(5000, 'z')));
    const hl::HttpResponse r = client.get(server.url("/"), "a", 1024, 5000);
    EXPECT_TRUE(r.ok) << r.error;
    // The 5000-byte body is kept only up to the 1024-byte limit.
    EXPECT_EQ(r.body, std::string(1024, 'z'));
}

TEST_F(CurlHttpClientTest, ErrorStatusStillCompletes)
{
    TinyHttpServer server(okResponse("missing", "404 Not Found"));
    const hl::HttpResponse r = client.get(server.url("/"), "a", 1024, 5000);
    // ok means the exchange completed: a 404 is still ok, with its status and body.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "missing");
}

TEST_F(CurlHttpClientTest, ServerDownIsAFailure)
{
    int port = 0;
    {
        TinyHttpServer gone(okResponse("x"));
        port = std::stoi(gone.url("").substr(std::string("http://127.0.0.1:").size()));
        // One request lets serve() return at once, so leaving the block does not wait out its
        // poll.
        client.get(gone.url("/"), "a", 16, 2000); // let the server's thread end
    }
    // The listener is closed, so connecting to the same port fails and ok is false with an error
    // text.
    const hl::HttpResponse r = client.get("http://127.0.0.1:" + std::to_string(port) + "/", "a", 1024, 2000);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
}

TEST_F(CurlHttpClientTest, SilentServerTimesOut)
{
    TinyHttpServer server("", false);
    const auto start = std::chrono::steady_clock::now();
    // With a 300 ms timeout against a server that holds for 3 s, the call must return within 2 s.
    const hl::HttpResponse r = client.get(server.url("/"), "a", 1024, 300);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(CurlHttpClientTest, OnlyHttpSchemes)
{
    // A file: URL is refused and returns no body.
    const hl::HttpResponse r = client.get("file:///etc/passwd", "a", 1024, 1000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
}
