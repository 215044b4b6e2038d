#pragma once
#include "platform/tetherline/ConnectionCodeQueue.h"
#include "platform/tetherline/Tetherline.h"
#include "platform/tetherline/WireFrame.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

/// One verified TLS connection to the pet server with its own I/O thread. Frames that answer a waiting
/// request go to that request; every other frame goes to the frame handler, on the I/O thread.
class TlsLink
{
public:
    using FrameHandler = std::function<void(const WireFrame&)>;

    TlsLink(TetherlineOptions options, std::shared_ptr<ConnectionCodeQueue> codes);
    ~TlsLink();
    TlsLink(const TlsLink&) = delete;
    TlsLink& operator=(const TlsLink&) = delete;

    /// Connects and completes a verified handshake; false (with a connection code and LastError) otherwise.
    /// Nothing is sent before the server's certificate and name have been checked.
    bool Connect(const std::string& host, unsigned short port);
    /// Set before Connect; runs on the I/O thread.
    void SetFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }
    bool IsOpen() const { return open_; }
    /// Queues a frame; false when the link is not open.
    bool Send(const WireFrame& frame);
    /// A number for a request that waits for its answer.
    std::uint32_t NextRequestId() { return ++requestId_; }
    /// Sends the frame and waits for the answer that carries `requestId`; nothing on timeout or loss.
    std::optional<WireFrame> Request(const WireFrame& frame, std::uint32_t requestId);
    /// Closes the link and joins the I/O thread; no handler runs afterwards. Not from the I/O thread.
    void Close();
    std::string LastError() const;

private:
    struct Waiter
    {
        std::optional<WireFrame> answer;
        bool done = false;
    };

    void ReadHeader();
    void ReadBody(std::uint32_t length);
    void Deliver(WireFrame frame);
    void WriteNext();
    /// Ends the link from the I/O thread, recording why and reporting code 6 once.
    void Fail(const std::string& why);
    void SetError(const std::string& why);
    void FailWaiters();

    TetherlineOptions options_;
    std::shared_ptr<ConnectionCodeQueue> codes_;
    boost::asio::io_context io_;
    boost::asio::ssl::context tls_;
    std::unique_ptr<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>> stream_;
    boost::asio::ip::tcp::resolver resolver_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
    FrameHandler handler_;

    std::atomic<bool> open_{false};
    std::atomic<bool> failed_{false};
    std::atomic<std::uint32_t> requestId_{0};
    std::uint8_t header_[WireFrame::kHeaderSize] = {};
    std::vector<std::uint8_t> body_;
    std::deque<std::vector<std::uint8_t>> outbox_;

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::map<std::uint32_t, std::shared_ptr<Waiter>> waiters_;
    std::string lastError_;
};
