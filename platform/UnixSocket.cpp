#include "platform/UnixSocket.h"

#include "platform/PlatformError.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace hl
{
namespace
{
sockaddr_un addressOf(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        throw PlatformError("socket path too long: " + path, ENAMETOOLONG);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

bool someoneListens(int type, const std::string& path)
{
    UniqueFd probe(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe)
        return false;
    const sockaddr_un addr = addressOf(path);
    if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
        return true;
    // A full backlog still means a live owner.
    return errno == EAGAIN || errno == EINPROGRESS;
}

/// Clears path for a socket of ours. The runtime folder is the user's own, so what lies at a socket's name and
/// has no live owner is left over: a socket whose owner is gone, a plain file or a link that leads nowhere is
/// removed, and so is an empty folder. Throws when a live owner listens there (also through a link) or when a
/// folder there holds something.
void RemoveStale(int type, const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return; // gone meanwhile
    if (S_ISDIR(st.st_mode))
    {
        if (::rmdir(path.c_str()) != 0 && errno != ENOENT)
            throw PlatformError("a folder that cannot be removed stands at the socket's name " + path + ": " +
                                    std::strerror(errno),
                                EADDRINUSE);
        return;
    }
    if (someoneListens(type, path))
        throw PlatformError(path + " already has an owner", EADDRINUSE);
    ::unlink(path.c_str());
}

/// Binds fd at path; a socket file left there by an owner that is gone is replaced.
void BindReplacingStale(int fd, int type, const std::string& path, const sockaddr_un& addr)
{
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
        return;
    if (errno != EADDRINUSE)
        throw PlatformError("cannot bind " + path + ": " + std::strerror(errno), errno);
    RemoveStale(type, path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
        throw PlatformError("cannot bind " + path + ": " + std::strerror(errno), errno);
}
} // namespace

UniqueFd UnixSocket::bindOwned(int type, const std::string& path, ino_t& inode)
{
    const sockaddr_un addr = addressOf(path);
    UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        throw PlatformError(std::string("socket: ") + std::strerror(errno), errno);
    if (type == SOCK_DGRAM)
    {
        // The reader learns each writer's uid from the datagram's credentials.
        const int on = 1;
        ::setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on));
        BindReplacingStale(fd.get(), type, path, addr);
    }
    else
    {
        // A stream socket's file appears only once the socket listens: it is bound under a name of this process,
        // listens, and then takes its name, so that a socket file refusing a connection is always one whose owner
        // is gone.
        const std::string slash = path.substr(0, path.rfind('/') + 1);
        static std::atomic<unsigned> staged{0};
        const std::string staging =
            slash + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(staged.fetch_add(1));
        const sockaddr_un stagingAddr = addressOf(staging);
        ::unlink(staging.c_str()); // left by a process of this pid that is gone
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&stagingAddr), sizeof(stagingAddr)) != 0)
            throw PlatformError("cannot bind " + staging + ": " + std::strerror(errno), errno);
        const auto fail = [&](const std::string& what, int error)
        {
            ::unlink(staging.c_str());
            throw PlatformError(what, error);
        };
        if (::listen(fd.get(), 64) != 0)
            fail("cannot listen on " + path + ": " + std::strerror(errno), errno);
        for (int attempt = 0; ::link(staging.c_str(), path.c_str()) != 0; ++attempt)
        {
            const int error = errno;
            if (error != EEXIST || attempt > 0)
                fail("cannot bind " + path + ": " + std::strerror(error), error);
            try
            {
                RemoveStale(type, path);
            }
            catch (const PlatformError& e)
            {
                fail(e.what(), e.errorCode());
            }
        }
        ::unlink(staging.c_str());
    }

    struct stat st;
    inode = ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    return fd;
}

void UnixSocket::unlinkIfOurs(const std::string& path, ino_t inode)
{
    struct stat st;
    if (inode != 0 && ::lstat(path.c_str(), &st) == 0 && st.st_ino == inode)
        ::unlink(path.c_str());
}

UniqueFd UnixSocket::connectTo(int type, const std::string& path)
{
    sockaddr_un addr;
    try
    {
        addr = addressOf(path);
    }
    catch (const PlatformError&)
    {
        return UniqueFd();
    }
    UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0)
        return UniqueFd();
    // Messages go only to a window of our own user.
    if (type == SOCK_STREAM && !peerIsOwnUser(fd.get()))
        return UniqueFd();
    return fd;
}

UniqueFd UnixSocket::connectWaiting(const std::string& path, int timeoutMs, int& error)
{
    sockaddr_un addr;
    try
    {
        addr = addressOf(path);
    }
    catch (const PlatformError& e)
    {
        error = e.errorCode();
        return UniqueFd();
    }
    // Blocking, so that a full listening queue puts the connect to sleep until the owner accepts someone
    // (bounded by the send time limit) rather than failing at once.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
    {
        error = errno;
        return UniqueFd();
    }
    const int ms = timeoutMs > 0 ? timeoutMs : 1; // a zero limit would wait for ever
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    int rc;
    while ((rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr))) != 0 && errno == EINTR)
    {
    }
    if (rc != 0)
    {
        error = errno == EINPROGRESS ? EAGAIN : errno;
        return UniqueFd();
    }
    if (!peerIsOwnUser(fd.get()))
    {
        error = EPERM;
        return UniqueFd();
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
    return fd;
}

bool UnixSocket::peerIsOwnUser(int fd, long* pid)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid())
        return false;
    if (pid)
        *pid = static_cast<long>(cred.pid);
    return true;
}

bool UnixSocket::waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR)
    {
    }
    return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}
} // namespace hl
