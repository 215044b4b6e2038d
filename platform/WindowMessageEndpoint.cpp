#include "platform/WindowMessage.h"

#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hl
{
namespace
{
// Peers are our own programs; this many at once is far beyond what they open.
constexpr std::size_t kMaxConnections = 64;
constexpr std::size_t kReadChunk = 64 * 1024;

struct Connection
{
    UniqueFd fd;
    std::vector<std::uint8_t> buffer;
};

/// A complete message waiting for the owner's thread; replyTo is set for SendMessage.
struct Pending
{
    WindowMessage message;
    std::shared_ptr<Connection> replyTo;
};

void sendReply(const Connection& c, LRESULT result)
{
    std::uint8_t reply[8];
    for (int i = 0; i < 8; ++i)
        reply[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(result) >> (8 * i));
    // Eight bytes always fit the empty send buffer of a peer that waits for them; a peer that gave up is ignored.
    ::send(c.fd.get(), reply, sizeof(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
}
} // namespace

struct WindowMessageEndpoint::Impl
{
    std::string path;
    ino_t inode = 0;
    UniqueFd listener;
    // shared: a connection dropped from the list still takes the reply of a message already queued.
    std::vector<std::shared_ptr<Connection>> connections;
    std::deque<Pending> queue;

    void acceptPending();
    /// Reads what has arrived on every connection into the queue, dropping finished or misbehaving ones.
    void readAll();
    /// False when the connection is to be closed (end, error, or a frame the peer may not send).
    bool readFrom(const std::shared_ptr<Connection>& c);
    bool queueFrames(const std::shared_ptr<Connection>& c);
};

void WindowMessageEndpoint::Impl::acceptPending()
{
    // Past the bound, peers wait in the listening queue until the open connections are read: a peer whose
    // send succeeded must not lose its message.
    while (connections.size() < kMaxConnections)
    {
        UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // Another user's process is closed unread.
        if (UnixSocket::peerUid(fd.get()) != static_cast<long>(::geteuid()))
            continue;
        auto c = std::make_shared<Connection>();
        c->fd = std::move(fd);
        connections.push_back(std::move(c));
    }
}

bool WindowMessageEndpoint::Impl::queueFrames(const std::shared_ptr<Connection>& c)
{
    while (c->buffer.size() >= kWindowMessageHeaderSize)
    {
        const WindowMessageHeader h = DecodeWindowMessageHeader(c->buffer.data());
        if (h.length > kMaxWindowMessageData)
            return false;
        const std::size_t frameSize = kWindowMessageHeaderSize + h.length;
        if (c->buffer.size() < frameSize)
            return true;
        Pending p;
        p.message.message = h.message;
        p.message.wParam = h.wParam;
        p.message.lParam = h.lParam;
        p.message.data.assign(c->buffer.begin() + kWindowMessageHeaderSize, c->buffer.begin() + frameSize);
        if (h.flags & kWindowMessageWantsReply)
            p.replyTo = c;
        c->buffer.erase(c->buffer.begin(), c->buffer.begin() + frameSize);
        queue.push_back(std::move(p));
    }
    return true;
}

bool WindowMessageEndpoint::Impl::readFrom(const std::shared_ptr<Connection>& c)
{
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (;;)
    {
        const ssize_t n = ::recv(c->fd.get(), chunk.data(), chunk.size(), 0);
        if (n > 0)
        {
            c->buffer.insert(c->buffer.end(), chunk.begin(), chunk.begin() + n);
            if (!queueFrames(c))
                return false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
}

void WindowMessageEndpoint::Impl::readAll()
{
    acceptPending();
    for (std::size_t i = 0; i < connections.size();)
    {
        if (readFrom(connections[i]))
            ++i;
        else
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

WindowMessageEndpoint::WindowMessageEndpoint(const std::string& windowClass) : impl_(std::make_unique<Impl>())
{
    impl_->path = RuntimeFilePath("wnd-", windowClass, ".sock");
    impl_->listener = UnixSocket::bindOwned(SOCK_STREAM, impl_->path, impl_->inode);
}

WindowMessageEndpoint::~WindowMessageEndpoint()
{
    impl_->connections.clear();
    impl_->listener.reset();
    UnixSocket::unlinkIfOurs(impl_->path, impl_->inode);
}

int WindowMessageEndpoint::poll(const Handler& handler)
{
    impl_->readAll();
    return deliverQueued(handler);
}

std::vector<int> WindowMessageEndpoint::watchedDescriptors() const
{
    std::vector<int> fds;
    // At the bound the listener stays readable until a connection ends: watching it then would wake the
    // owner for nothing, again and again.
    if (impl_->connections.size() < kMaxConnections)
        fds.push_back(impl_->listener.get());
    for (const auto& c : impl_->connections)
        fds.push_back(c->fd.get());
    return fds;
}

void WindowMessageEndpoint::readArrived()
{
    impl_->readAll();
}

int WindowMessageEndpoint::deliverQueued(const Handler& handler)
{
    // Taken from the queue before the handler runs: a handler that polls again (a modal loop) sees only
    // what is still waiting, never a message twice.
    int delivered = 0;
    while (!impl_->queue.empty())
    {
        Pending p = std::move(impl_->queue.front());
        impl_->queue.pop_front();
        const LRESULT result = handler(p.message);
        ++delivered;
        if (p.replyTo)
            sendReply(*p.replyTo, result);
    }
    return delivered;
}

int WindowMessageEndpoint::waitAndPoll(const Handler& handler, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        const int delivered = poll(handler);
        if (delivered > 0)
            return delivered;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        std::vector<pollfd> fds;
        fds.push_back({impl_->listener.get(), POLLIN, 0});
        for (const auto& c : impl_->connections)
            fds.push_back({c->fd.get(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), static_cast<int>(left));
    }
}
} // namespace hl
