/*
 * Keeps one TLS connection to the pet server and runs all of its socket work on a private I/O
 * thread that Connect starts. Connect waits for resolve, connect and handshake to finish or time
 * out, and then starts a read loop. ReadHeader and ReadBody alternate to cut the byte stream into
 * frames, which Deliver passes on. Send queues encoded frames in outbox_ and writes them one at a
 * time. Request puts a Waiter into waiters_ under mutex_, and Deliver fills that Waiter when the
 * answer arrives. Fail runs when the I/O thread hits an error; Close runs from a caller thread to
 * shut the link down. Both wake every waiting Request.
 */
#include "platform/tetherline/TlsLink.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <future>

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;

namespace
{
// Only these kinds carry a request number as their first field, so only they can complete a
// Request.
bool IsAnswer(FrameType t)
{
    return t == FrameType::LoginResult || t == FrameType::CheckResult || t == FrameType::Pets ||
           t == FrameType::ActionResult;
}

/// Restricts the peer's certificate to the host name or address we asked for.
void ExpectPeerName(SSL* ssl, const std::string& host)
{
    // A host that parses as an IP address is matched against the certificate's IP entries. Any
    // other host is matched by name, and is also sent as SNI so the server can pick the right
    // certificate.
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    if (!ec)
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    else
    {
        // Stops a wildcard such as "a*.example" from matching only part of a label.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
        SSL_set_tlsext_host_name(ssl, host.c_str());
    }
}
} // namespace

TlsLink::TlsLink(TetherlineOptions options, std::shared_ptr<ConnectionCodeQueue> codes)
    : options_(std::move(options)), codes_(std::move(codes)), tls_(ssl::context::tls_client), resolver_(io_)
{
    // TLS 1.2 is the oldest version allowed. The handshake fails when the server shows no
    // certificate or one that does not verify.
    tls_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    tls_.set_verify_mode(ssl::verify_peer | ssl::verify_fail_if_no_peer_cert);
    SSL_CTX_set_min_proto_version(tls_.native_handle(), TLS1_2_VERSION);
}

TlsLink::~TlsLink()
{
    Close();
}

bool TlsLink::Connect(const std::string& host, unsigned short port)
{
    try
    {
        // With no CA file configured, the system's default trust store is used.
        if (options_.caFile.empty())
            tls_.set_default_verify_paths();
        else
            tls_.load_verify_file(options_.caFile);
        stream_ = std::make_unique<ssl::stream<asio::ip::tcp::socket>>(io_, tls_);
        ExpectPeerName(stream_->native_handle(), host);
    }
    catch (const std::exception& e)
    {
        const std::string why = std::string("cannot load the certificate authorities: ") + e.what();
        SetError(why);
        codes_->Push(ConnectionCodeQueue::kConnectFailed, why);
        return false;
    }

    // The promise is shared with the handlers so that it stays alive if the wait below times out
    // before a handler calls set_value.
    auto result = std::make_shared<std::promise<boost::system::error_code>>();
    std::future<boost::system::error_code> done = result->get_future();
    // The work guard keeps io_.run() from returning while no operation is pending. Close releases
    // it so that the thread can end.
    work_.emplace(io_.get_executor());
    thread_ = std::thread([this] { io_.run(); });

    resolver_.async_resolve(host, std::to_string(port),
                            [this, result](const boost::system::error_code& ec, auto endpoints)
                            {
                                if (ec)
                                    return result->set_value(ec);
                                asio::async_connect(stream_->lowest_layer(), endpoints,
                                                    [this, result](const auto& ec2, const auto&)
                                                    {
                                                        if (ec2)
                                                            return result->set_value(ec2);
                                                        stream_->async_handshake(
                                                            ssl::stream_base::client,
                                                            [result](const boost::system::error_code& ec3)
                                                            { result->set_value(ec3); });
                                                    });
                            });

    // The code stays timed_out unless the chain reports within connectTimeoutMs.
    boost::system::error_code ec = asio::error::timed_out;
    if (done.wait_for(std::chrono::milliseconds(options_.connectTimeoutMs)) == std::future_status::ready)
        ec = done.get();
    if (ec)
    {
        const std::string why = "cannot connect to " + host + ":" + std::to_string(port) + ": " + ec.message();
        SetError(why);
        // Only a refused TCP connection reports kRefused. A timeout, a resolve failure or a failed
        // handshake reports kConnectFailed.
        codes_->Push(ec == asio::error::connection_refused ? ConnectionCodeQueue::kRefused
                                                           : ConnectionCodeQueue::kConnectFailed,
                     why);
        // Setting failed_ first keeps handlers that end after Close from calling Fail and pushing
        // a second code.
        failed_ = true;
        Close();
        return false;
    }
    open_ = true;
    // The read loop starts on the I/O thread, so stream_ is only ever touched there once the link
    // is open.
    asio::post(io_, [this] { ReadHeader(); });
    return true;
}

bool TlsLink::Send(const WireFrame& frame)
{
    if (!open_)
        return false;
    // outbox_ is only touched on the I/O thread. The second open_ check covers a link that failed
    // after the first check.
    asio::post(io_,
               [this, bytes = frame.Encode()]() mutable
               {
                   if (!open_)
                       return;
                   outbox_.push_back(std::move(bytes));
                   // A queue of one means no write is in flight. Otherwise the write already
                   // running continues the chain, so async_writes never overlap on the stream.
                   if (outbox_.size() == 1)
                       WriteNext();
               });
    return true;
}

void TlsLink::WriteNext()
{
    // The buffer refers to outbox_.front(). Pushing onto a deque does not move existing elements,
    // so the buffer stays valid while later frames are queued.
    asio::async_write(*stream_, asio::buffer(outbox_.front()),
                      [this](const boost::system::error_code& ec, std::size_t)
                      {
                          if (ec)
                              return Fail("link lost while sending: " + ec.message());
                          outbox_.pop_front();
                          if (!outbox_.empty())
                              WriteNext();
                      });
}

std::optional<WireFrame> TlsLink::Request(const WireFrame& frame, std::uint32_t requestId)
{
    auto waiter = std::make_shared<Waiter>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_)
            return std::nullopt;
        // The waiter is registered before the frame is sent, so an answer that arrives at once
        // still finds it.
        waiters_[requestId] = waiter;
    }
    const bool sent = Send(frame);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!sent)
        waiter->done = true;
    // The call returns on its answer, on Fail or Close (done set with no answer), or after
    // answerTimeoutMs. In the last two cases answer is empty.
    answered_.wait_for(lock, std::chrono::milliseconds(options_.answerTimeoutMs), [&] { return waiter->done; });
    waiters_.erase(requestId);
    return waiter->answer;
}

void TlsLink::ReadHeader()
{
    asio::async_read(*stream_, asio::buffer(header_),
                     [this](const boost::system::error_code& ec, std::size_t)
                     {
                         if (ec)
                             return Fail("link lost: " + ec.message());
                         try
                         {
                             // ParseLength guarantees a length of at least 1, so ReadBody can
                             // always read body_[0] as the kind.
                             ReadBody(WireFrame::ParseLength(header_));
                         }
                         catch (const WireError& e)
                         {
                             Fail(std::string("malformed frame from the server: ") + e.what());
                         }
                     });
}

void TlsLink::ReadBody(std::uint32_t length)
{
    body_.resize(length);
    asio::async_read(*stream_, asio::buffer(body_),
                     [this](const boost::system::error_code& ec, std::size_t)
                     {
                         if (ec)
                             return Fail("link lost inside a frame: " + ec.message());
                         WireFrame frame;
                         if (!WireFrame::IsKnown(body_[0]))
                             return Fail("malformed frame from the server: unknown kind " + std::to_string(body_[0]));
                         frame.type = static_cast<FrameType>(body_[0]);
                         frame.payload.assign(body_.begin() + 1, body_.end());
                         try
                         {
                             Deliver(std::move(frame));
                         }
                         catch (const WireError& e)
                         {
                             return Fail(std::string("malformed frame from the server: ") + e.what());
                         }
                         ReadHeader();
                     });
}

void TlsLink::Deliver(WireFrame frame)
{
    if (IsAnswer(frame.type))
    {
        WireReader r(frame.payload);
        // An answer payload shorter than four bytes throws WireError here, and ReadBody turns that
        // into Fail.
        const std::uint32_t id = r.U32();
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = waiters_.find(id);
        if (it != waiters_.end())
        {
            it->second->answer = std::move(frame);
            it->second->done = true;
            answered_.notify_all();
            return;
        }
    }
    // Answer frames whose request has already timed out or been removed also fall through to the
    // handler.
    if (handler_)
        handler_(frame);
}

void TlsLink::Fail(const std::string& why)
{
    // Only the first call does anything, so the code and error come from the first cause.
    if (failed_.exchange(true))
        return;
    SetError(why);
    const bool wasOpen = open_.exchange(false);
    boost::system::error_code ignored;
    stream_->lowest_layer().close(ignored);
    outbox_.clear();
    FailWaiters();
    // kLost is pushed only if the link had been open. A failed Connect, or a Close that already
    // cleared open_, reports no loss.
    if (wasOpen)
        codes_->Push(ConnectionCodeQueue::kLost, why);
}

void TlsLink::FailWaiters()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : waiters_)
        entry.second->done = true;
    answered_.notify_all();
}

void TlsLink::Close()
{
    // open_ is cleared first so that a Fail caused by the closing socket does not push kLost.
    open_ = false;
    if (thread_.joinable())
    {
        // The socket and resolver are closed on the I/O thread, which cancels the pending
        // handlers. With the work guard gone, run() then returns and join completes. Calling this
        // from the I/O thread would deadlock on join.
        asio::post(io_,
                   [this]
                   {
                       failed_ = true;
                       boost::system::error_code ignored;
                       if (stream_)
                           stream_->lowest_layer().close(ignored);
                       resolver_.cancel();
                   });
        work_.reset();
        thread_.join();
    }
    // Wakes any Request still waiting, including the case where Connect never started the thread.
    FailWaiters();
}

void TlsLink::SetError(const std::string& why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lastError_ = why;
}

std::string TlsLink::LastError() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}
