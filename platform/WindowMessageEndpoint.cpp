#include "platform/WindowMessage.h"

#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"

#include <algorithm>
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
// Between two deliveries (a frame of the owner) at most this many connections are accepted, and one connection
// hands over at most this many frames and bytes: the rest waits in its socket, which holds up a writer that
// outpaces the owner, so a flood neither holds the owner's thread nor piles up in memory, and every other
// connection gets its turn.
constexpr int kAcceptsPerTurn = 256;
constexpr std::size_t kFramesPerTurn = 32;
constexpr std::size_t kBytesPerTurn = 64 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

struct Connection
{
    UniqueFd fd;
    std::vector<std::uint8_t> buffer;
    long peer = -1;
    Clock::time_point lastProgress;
    std::size_t framesThisTurn = 0;
    std::size_t bytesThisTurn = 0;

    bool turnSpent() const { return framesThisTurn >= kFramesPerTurn || bytesThisTurn >= kBytesPerTurn; }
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
    int acceptsThisTurn = 0;
    std::vector<std::uint8_t> chunk = std::vector<std::uint8_t>(kReadChunk);

    void acceptPending();
    /// Starts a new turn: every connection may hand over its share again.
    void newTurn();
    /// Reads what has arrived on every connection into the queue, dropping finished, misbehaving or stalled
    /// ones.
    void readAll();
    /// False when the connection is to be closed (end, error, or a frame the peer may not send). Reads no
    /// more than the connection's share of the turn.
    bool readFrom(const std::shared_ptr<Connection>& c);
    /// Queues the whole frames at the front of the buffer, within the turn's share; false for a frame the peer
    /// may not send.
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
    while (acceptsThisTurn < kAcceptsPerTurn)
    {
        UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ++acceptsThisTurn;
        // Another user's process is closed unread.
        long peer = -1;
        if (!UnixSocket::peerIsOwnUser(fd.get(), &peer))
            continue;
        auto c = std::make_shared<Connection>();
        c->fd = std::move(fd);
        c->peer = peer;
        c->lastProgress = Clock::now();
        if (!readFrom(c))
            continue;
        connections.push_back(c);
        dropIdlest([peer = c->peer](const Connection& other) { return other.peer == peer; }, kMaxPerPeer);
        dropIdlest([](const Connection&) { return true; }, kMaxConnections);
    }
}

void WindowMessageEndpoint::Impl::newTurn()
{
    acceptsThisTurn = 0;
    for (const auto& c : connections)
    {
        c->framesThisTurn = 0;
        c->bytesThisTurn = 0;
    }
}

bool WindowMessageEndpoint::Impl::queueFrames(const std::shared_ptr<Connection>& c)
{
    // Taken off the front once at the end: one erase per frame would move the rest of the buffer every time.
    std::size_t used = 0;
    bool sound = true;
    while (c->framesThisTurn < kFramesPerTurn && c->buffer.size() - used >= kWindowMessageHeaderSize)
    {
        const std::uint8_t* frame = c->buffer.data() + used;
        const WindowMessageHeader h = DecodeWindowMessageHeader(frame);
        if (h.length > kMaxWindowMessageData)
        {
            sound = false;
            break;
        }
        const std::size_t frameSize = kWindowMessageHeaderSize + h.length;
        if (c->buffer.size() - used < frameSize)
            break;
        Pending p;
        p.message.message = h.message;
        p.message.wParam = h.wParam;
        p.message.lParam = h.lParam;
        p.message.data.assign(frame + kWindowMessageHeaderSize, frame + frameSize);
        if (h.flags & kWindowMessageWantsReply)
            p.replyTo = c;
        used += frameSize;
        ++c->framesThisTurn;
        queue.push_back(std::move(p));
    }
    c->buffer.erase(c->buffer.begin(), c->buffer.begin() + static_cast<std::ptrdiff_t>(used));
    return sound;
}

bool WindowMessageEndpoint::Impl::readFrom(const std::shared_ptr<Connection>& c)
{
    // Whole frames left from the last turn go first; nothing more is read while the share is spent, so what a
    // connection sent after its share stays in its socket, and so does the end of a connection that still
    // has frames to hand over.
    if (!queueFrames(c))
        return false;
    while (!c->turnSpent())
    {
        const std::size_t wanted = std::min(chunk.size(), kBytesPerTurn - c->bytesThisTurn);
        const ssize_t n = ::recv(c->fd.get(), chunk.data(), wanted, 0);
        if (n > 0)
        {
            c->lastProgress = Clock::now();
            c->bytesThisTurn += static_cast<std::size_t>(n);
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
    return true;
}

void WindowMessageEndpoint::Impl::readAll()
{
    for (std::size_t i = 0; i < connections.size();)
    {
        if (connections[i]->turnSpent() || readFrom(connections[i]))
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
    // A newcomer is taken at once (see acceptPending) while the turn takes more; a connection whose share of
    // the turn is spent waits for the next one unwatched, or its unread bytes would wake the owner for nothing.
    std::vector<int> fds;
    if (impl_->acceptsThisTurn < kAcceptsPerTurn)
        fds.push_back(impl_->listener.get());
    for (const auto& c : impl_->connections)
        if (!c->turnSpent())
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
    impl_->newTurn();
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
