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
using Clock = std::chrono::steady_clock;

// Peers are our own programs, each with one message at a time; more open at once than this are idle ones, and
// the one idle longest makes room for a newcomer.
constexpr std::size_t kMaxConnections = 64;
// One program holding more than this is idle in all but its newest; the oldest of them goes.
constexpr std::size_t kMaxPerPeer = 8;
// A connection that sends nothing for this long (idle, or stopped half-way through a frame) is closed.
constexpr auto kStallTime = std::chrono::seconds(2);
// Accepted in one turn at most, so a flood of connections cannot hold the owner's thread.
constexpr int kAcceptsPerTurn = 256;
constexpr std::size_t kReadChunk = 64 * 1024;

struct Connection
{
    UniqueFd fd;
    std::vector<std::uint8_t> buffer;
    long peer = -1;
    Clock::time_point lastProgress;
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
    /// Reads what has arrived on every connection into the queue, dropping finished, misbehaving or stalled
    /// ones.
    void readAll();
    /// False when the connection is to be closed (end, error, or a frame the peer may not send).
    bool readFrom(const std::shared_ptr<Connection>& c);
    bool queueFrames(const std::shared_ptr<Connection>& c);
    /// Closes the connection idle longest among those `which` picks, while more than `bound` are picked.
    template <typename Which> void dropIdlest(Which which, std::size_t bound);
};

template <typename Which> void WindowMessageEndpoint::Impl::dropIdlest(Which which, std::size_t bound)
{
    for (;;)
    {
        std::size_t picked = 0;
        auto idlest = connections.end();
        for (auto it = connections.begin(); it != connections.end(); ++it)
        {
            if (!which(**it))
                continue;
            ++picked;
            if (idlest == connections.end() || (*it)->lastProgress < (*idlest)->lastProgress)
                idlest = it;
        }
        if (picked <= bound)
            return;
        connections.erase(idlest);
    }
}

void WindowMessageEndpoint::Impl::acceptPending()
{
    // Every waiting peer is taken at once, so that idle connections never keep a newcomer in the listening
    // queue: what a newcomer sent before it was accepted is read straight away, and past the bounds the
    // connection idle longest makes room.
    for (int accepted = 0; accepted < kAcceptsPerTurn; ++accepted)
    {
        UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Another user's process is closed unread.
        ucred cred{};
        socklen_t length = sizeof(cred);
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != ::geteuid())
            continue;
        auto c = std::make_shared<Connection>();
        c->fd = std::move(fd);
        c->peer = static_cast<long>(cred.pid);
        c->lastProgress = Clock::now();
        if (!readFrom(c))
            continue;
        connections.push_back(c);
        dropIdlest([peer = c->peer](const Connection& other) { return other.peer == peer; }, kMaxPerPeer);
        dropIdlest([](const Connection&) { return true; }, kMaxConnections);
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
            c->lastProgress = Clock::now();
            c->buffer.insert(c->buffer.end(), chunk.begin(), chunk.begin() + n);
            if (!queueFrames(c))
                return false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return Clock::now() - c->lastProgress < kStallTime;
        return false;
    }
}

void WindowMessageEndpoint::Impl::readAll()
{
    for (std::size_t i = 0; i < connections.size();)
    {
        if (readFrom(connections[i]))
            ++i;
        else
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
    }
    acceptPending();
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
    // The listener always: a newcomer is always taken (see acceptPending).
    std::vector<int> fds{impl_->listener.get()};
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
