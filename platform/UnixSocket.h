#pragma once
#include "platform/UniqueFd.h"

#include <string>
#include <sys/types.h>

namespace hl
{
/// The socket plumbing shared by the window-message and mailslot layers (UNIX domain sockets in the
/// runtime folder, all close-on-exec so started programs inherit none of them).
class UnixSocket
{
public:
    /// Binds a socket of `type` (SOCK_STREAM or SOCK_DGRAM) at path. What lies there without a live owner (a
    /// socket file left behind by an owner that is gone, a plain file, a link that leads nowhere, an empty folder)
    /// is replaced; a live socket, or a folder that holds something, throws PlatformError.
    /// A stream socket listens before its file appears, so a file that refuses connections has no owner.
    /// `inode` receives the bound file's inode so that the owner removes only its own file.
    static UniqueFd bindOwned(int type, const std::string& path, ino_t& inode);
    /// Removes path when it still is the file the owner bound.
    static void unlinkIfOurs(const std::string& path, ino_t inode);
    /// Connects without blocking; an invalid fd when nobody listens there or the peer is another user.
    static UniqueFd connectTo(int type, const std::string& path);
    /// A stream connection that waits up to timeoutMs for room in a full listening queue; the socket is
    /// non-blocking once connected. An invalid fd with the reason in `error` (EAGAIN when the wait ran out,
    /// EPERM for a peer of another user).
    static UniqueFd connectWaiting(const std::string& path, int timeoutMs, int& error);
    /// Whether the process at the other end of a connected stream socket runs as our own user; its pid goes to
    /// `pid` when given. The one check both ends of a connection make.
    static bool peerIsOwnUser(int fd, long* pid = nullptr);
    /// Waits until fd is ready for `events` (poll flags) or timeoutMs passed; false on timeout or error.
    static bool waitFor(int fd, short events, int timeoutMs);
};
} // namespace hl
