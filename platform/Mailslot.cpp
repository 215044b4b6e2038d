/*
 * Carries short datagrams between processes of the same user through a Unix datagram socket in the
 * runtime folder. A reader binds the socket for its lifetime; writers connect for each message and
 * send without blocking. read drains queued datagrams, keeping only those stamped with the
 * reader's effective uid and not cut short, and waits with poll until its deadline.
 */
#include "platform/Mailslot.h"

#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace hl
{
namespace
{
/// One datagram and the uid of its writer (-1 when the kernel gave none).
struct Datagram
{
    std::vector<char> bytes;
    long uid = -1;
    bool truncated = false;
};

std::optional<Datagram> receiveOne(int fd)
{
    Datagram d;
    // The buffer holds exactly the largest allowed message; a longer datagram is cut and sets
    // MSG_TRUNC, which read then rejects.
    d.bytes.resize(kMaxMailslotMessage);
    iovec iov{d.bytes.data(), d.bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    ssize_t n;
    // Non-blocking: an empty queue returns at once and read does the waiting with poll; a call
    // interrupted by a signal is simply retried.
    while ((n = ::recvmsg(fd, &msg, MSG_DONTWAIT)) < 0 && errno == EINTR)
    {
    }
    if (n < 0)
        return std::nullopt;
    d.bytes.resize(static_cast<std::size_t>(n));
    d.truncated = (msg.msg_flags & MSG_TRUNC) != 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
    {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS)
        {
            ucred cred;
            std::memcpy(&cred, CMSG_DATA(c), sizeof(cred));
            // Without a credentials message uid stays -1, which never equals a uid from geteuid,
            // so such a datagram is refused.
            d.uid = static_cast<long>(cred.uid);
        }
    }
    return d;
}
} // namespace

MailslotReader::MailslotReader(const std::string& name)
{
    path_ = RuntimeFilePath("mailslot-", name, "");
    ino_t inode = 0;
    fd_ = UnixSocket::bindOwned(SOCK_DGRAM, path_, inode).release();
    inode_ = static_cast<unsigned long>(inode);
}

MailslotReader::~MailslotReader()
{
    if (fd_ >= 0)
        ::close(fd_);
    UnixSocket::unlinkIfOurs(path_, static_cast<ino_t>(inode_));
}

std::optional<std::vector<char>> MailslotReader::read(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // A zero or negative timeout gives a deadline of now: one receive attempt, then nullopt.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        if (std::optional<Datagram> d = receiveOne(fd_))
        {
            // Only our own user's programs may speak into the slot; oversized messages are not ours either.
            if (d->uid == static_cast<long>(::geteuid()) && !d->truncated)
                return std::move(d->bytes);
            // A refused datagram is already consumed, so the queue is checked again before any
            // waiting.
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !UnixSocket::waitFor(fd_, POLLIN, static_cast<int>(left)))
            return std::nullopt;
    }
}

bool WriteMailslot(const std::string& name, const void* data, std::size_t size)
{
    if (size > kMaxMailslotMessage)
        return false;
    std::string path;
    try
    {
        path = RuntimeFilePath("mailslot-", name, "");
    }
    catch (const PlatformError&)
    {
        return false;
    }
    UniqueFd fd = UnixSocket::connectTo(SOCK_DGRAM, path);
    if (!fd)
        return false;
    ssize_t n;
    // MSG_NOSIGNAL keeps a vanished reader from raising SIGPIPE; MSG_DONTWAIT makes a full queue
    // fail the send instead of blocking.
    while ((n = ::send(fd.get(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL)) < 0 && errno == EINTR)
    {
    }
    return n == static_cast<ssize_t>(size);
}
} // namespace hl
