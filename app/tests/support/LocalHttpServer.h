/*
 * Serves the same HTTP 200 JSON body to every connection on a loopback port the system picks. A
 * background thread started by the constructor does the serving, and the destructor joins it. Each
 * connection gets one read, whose first line is kept for lastRequestLine, then the answer and a
 * close.
 */
#pragma once
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

/// A one-answer-fits-all HTTP server on 127.0.0.1 and a free port, for as long as the object lives.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(std::string body) : body_(std::move(body))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // sin_port was left 0, so getsockname reads back the port the system chose.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string lastRequestLine() const { return lastRequest_; }

private:
    void serve()
    {
        while (!stop_)
        {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms poll timeout lets the loop see stop_ within about that time, so the
            // destructor's join returns.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n > 0)
            {
                std::string request(buffer, static_cast<std::size_t>(n));
                // Only the text before the first CRLF of the first read is kept, e.g. "GET /
                // HTTP/1.1".
                lastRequest_ = request.substr(0, request.find("\r\n"));
            }
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_.size()) +
                "\r\nConnection: close\r\n\r\n" + body_;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string body_;
    int fd_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::string lastRequest_;
    std::thread thread_;
};
