/*
 * Sends window messages to another process over the UNIX stream socket <runtime>/wnd-<class>.sock:
 * each call encodes one little-endian frame, connects, and pushes it with sendAll under a
 * deadline, and SendWindowMessage then reads the 8-byte result with receiveAll under the same
 * deadline. Only PostWindowMessagePatiently retries a failed connection.
 */
#include "platform/WindowMessage.h"

#include "platform/PlatformError.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace hl
{
namespace
{
// Writes the low sizeof(T) bytes lowest first; through the uint64 cast, int64 -2 becomes FE
// followed by seven FF bytes.
template <typename T> void putLE(std::vector<std::uint8_t>& out, T value)
{
    auto v = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <typename T> T getLE(const std::uint8_t* in)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return static_cast<T>(v);
}

using Clock = std::chrono::steady_clock;

// Clamped at 0, so a passed deadline makes waitFor poll once rather than pass a negative timeout,
// which poll treats as endless.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of SIGPIPE; EAGAIN waits for room
// until the deadline, and any other outcome gives false.
bool sendAll(int fd, const std::vector<std::uint8_t>& bytes, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && UnixSocket::waitFor(fd, POLLOUT, remainingMs(deadline)))
            continue;
        return false;
    }
    return true;
}

// A zero return, the peer closing before size bytes arrived, gives false like an error.
bool receiveAll(int fd, std::uint8_t* out, std::size_t size, Clock::time_point deadline)
{
    std::size_t got = 0;
    while (got < size)
    {
        const ssize_t n = ::recv(fd, out + got, size - got, 0);
        if (n > 0)
        {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && UnixSocket::waitFor(fd, POLLIN, remainingMs(deadline)))
            continue;
        return false;
    }
    return true;
}

// A PlatformError from RuntimeFilePath counts as no window, like a refused connection or a peer of
// another user.
UniqueFd connectToWindow(const std::string& windowClass)
{
    try
    {
        return UnixSocket::connectTo(SOCK_STREAM, RuntimeFilePath("wnd-", windowClass, ".sock"));
    }
    catch (const PlatformError&)
    {
        return UniqueFd();
    }
}

constexpr int kPostTimeoutMs = 5000;
} // namespace

// Unlike the senders, which check the size and report failure, this throws. The fields before the
// data take 4+4+8+8+4 = 28 bytes.
std::vector<std::uint8_t> EncodeWindowMessage(const WindowMessage& m, bool wantsReply)
{
    if (m.data.size() > kMaxWindowMessageData)
        throw PlatformError("window message data too large", EMSGSIZE);
    std::vector<std::uint8_t> frame;
    frame.reserve(kWindowMessageHeaderSize + m.data.size());
    putLE<std::uint32_t>(frame, m.message);
    putLE<std::uint32_t>(frame, wantsReply ? kWindowMessageWantsReply : 0u);
    putLE<std::uint64_t>(frame, m.wParam);
    putLE<std::int64_t>(frame, m.lParam);
    putLE<std::uint32_t>(frame, static_cast<std::uint32_t>(m.data.size()));
    frame.insert(frame.end(), m.data.begin(), m.data.end());
    return frame;
}

// bytes must hold 28 readable bytes; length is returned unchecked against kMaxWindowMessageData.
WindowMessageHeader DecodeWindowMessageHeader(const std::uint8_t* bytes)
{
    WindowMessageHeader h;
    h.message = getLE<std::uint32_t>(bytes);
    h.flags = getLE<std::uint32_t>(bytes + 4);
    h.wParam = getLE<std::uint64_t>(bytes + 8);
    h.lParam = getLE<std::int64_t>(bytes + 16);
    h.length = getLE<std::uint32_t>(bytes + 24);
    return h;
}

bool PostWindowMessage(const std::string& windowClass, const WindowMessage& m)
{
    if (m.data.size() > kMaxWindowMessageData)
        return false;
    UniqueFd fd = connectToWindow(windowClass);
    if (!fd)
        return false;
    // A fixed 5-second limit for pushing the frame; the connect itself does not block.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPostTimeoutMs);
    return sendAll(fd.get(), EncodeWindowMessage(m, false), deadline);
}

PatientPost PostWindowMessagePatiently(const std::string& windowClass, const WindowMessage& m, int timeoutMs)
{
    // A pause between tries that fail at once (refused, reset): the window may be between two turns.
    constexpr auto kRetryPause = std::chrono::milliseconds(10);
    if (m.data.size() > kMaxWindowMessageData)
        return PatientPost::TimedOut;
    std::string path;
    try
    {
        path = RuntimeFilePath("wnd-", windowClass, ".sock");
    }
    catch (const PlatformError&)
    {
        return PatientPost::NoWindow;
    }
    const std::vector<std::uint8_t> frame = EncodeWindowMessage(m, false);
    // A non-positive timeoutMs puts the deadline at now, so one attempt is made; connectWaiting
    // still gets at least 1 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        struct stat st;
        // Checked on every try, so a socket file that disappears ends the wait with NoWindow.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
            return PatientPost::NoWindow;
        int error = 0;
        UniqueFd fd = UnixSocket::connectWaiting(path, std::max(remainingMs(deadline), 1), error);
        if (fd && sendAll(fd.get(), frame, deadline))
            return PatientPost::Delivered;
        if (!fd && error == EPERM)
            return PatientPost::NoWindow; // another user's window is none of ours
        // A window's socket file appears only once it listens: one that refuses was left by an owner that is gone.
        if (!fd && error == ECONNREFUSED)
            return PatientPost::NoWindow;
        if (remainingMs(deadline) <= 0)
            return PatientPost::TimedOut;
        // The pause is capped at the time left, so a retry never sleeps past the deadline.
        std::this_thread::sleep_for(std::min<Clock::duration>(kRetryPause, deadline - Clock::now()));
    }
}

std::optional<LRESULT> SendWindowMessage(const std::string& windowClass, const WindowMessage& m, int timeoutMs)
{
    if (m.data.size() > kMaxWindowMessageData)
        return std::nullopt;
    UniqueFd fd = connectToWindow(windowClass);
    if (!fd)
        return std::nullopt;
    // One deadline covers both sending the frame and reading the 8-byte reply.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    if (!sendAll(fd.get(), EncodeWindowMessage(m, true), deadline))
        return std::nullopt;
    std::uint8_t reply[8];
    if (!receiveAll(fd.get(), reply, sizeof(reply), deadline))
        return std::nullopt;
    return getLE<std::int64_t>(reply);
}

// The probe connection closes when the temporary UniqueFd is destroyed, without sending a frame.
bool FindWindowByClass(const std::string& windowClass)
{
    return static_cast<bool>(connectToWindow(windowClass));
}
} // namespace hl
