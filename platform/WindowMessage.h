#pragma once
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hl
{
/// One window message as it crosses between processes.
struct WindowMessage
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::vector<std::uint8_t> data; ///< the COPYDATASTRUCT bytes of WM_COPYDATA, else empty
};

/// Frame on the wire (little-endian): u32 message, u32 0, u64 wParam, i64 lParam, u32 length, data.
/// The second word carries kWindowMessageWantsReply for SendMessage (0 for PostMessage); a reply is one i64.
std::vector<std::uint8_t> EncodeWindowMessage(const WindowMessage& m, bool wantsReply);
/// Largest data part a frame may carry; longer frames are refused unread.
constexpr std::uint32_t kMaxWindowMessageData = 1 << 20;
/// Size of the fixed part of a frame, before the data.
constexpr std::size_t kWindowMessageHeaderSize = 28;
/// Flag in the second word of a frame: the sender waits for the handler's result.
constexpr std::uint32_t kWindowMessageWantsReply = 1;

/// The fixed part of a frame, read back.
struct WindowMessageHeader
{
    UINT message = 0;
    std::uint32_t flags = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t length = 0;
};
/// Reads the first kWindowMessageHeaderSize bytes of a frame.
WindowMessageHeader DecodeWindowMessageHeader(const std::uint8_t* bytes);

/// The receiving end of a window reachable from other processes: listens on <runtime>/wnd-<class>.sock.
/// Connections from another uid are closed unread. Messages are queued and handed out by poll() on the
/// owner's thread; a SendMessage peer gets the handler's result back. Each delivery starts a turn in which
/// every connection hands over a bounded share of what it sent; the rest waits in its socket.
class WindowMessageEndpoint
{
public:
    using Handler = std::function<LRESULT(const WindowMessage&)>;

    /// Throws PlatformError when the socket cannot be bound.
    explicit WindowMessageEndpoint(const std::string& windowClass);
    ~WindowMessageEndpoint();
    WindowMessageEndpoint(const WindowMessageEndpoint&) = delete;
    WindowMessageEndpoint& operator=(const WindowMessageEndpoint&) = delete;

    /// Delivers every message that has arrived to the handler, on the calling thread, without blocking.
    /// Returns how many were delivered.
    int poll(const Handler& handler);
    /// Waits up to timeoutMs for at least one message, then polls.
    int waitAndPoll(const Handler& handler, int timeoutMs);

    /// For an owner that watches the socket in its own event loop rather than polling every turn: the
    /// descriptors to watch for reading (the listening socket first, while the turn may accept more; the
    /// connections whose share of the turn is left), readArrived when one of them is readable, and
    /// deliverQueued where poll would run; the descriptors change after both. poll() is the two in one.
    std::vector<int> watchedDescriptors() const;
    /// Accepts waiting peers and reads what they sent into the queue, without blocking; delivers nothing.
    void readArrived();
    /// Delivers the messages read so far to the handler and starts a new turn; no system call. Returns how
    /// many were delivered.
    int deliverQueued(const Handler& handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// PostMessage to the window of that class in any process of ours. False when none listens.
bool PostWindowMessage(const std::string& windowClass, const WindowMessage& m);

/// How a patient post ended.
enum class PatientPost
{
    Delivered, ///< the whole frame went to the window
    NoWindow,  ///< no socket of that window exists, or its owner is gone
    TimedOut,  ///< the socket exists, but no connection took the whole frame in time
};
/// PostMessage for a program that has nothing else to do: while the window's socket exists, a connect that
/// finds the window's queue full waits for room, and a reset connection is tried again, until timeoutMs have
/// passed; a socket file that refuses the connection is one whose owner is gone (no window). A frame that did not
/// go whole is never handed out, so a retry cannot double it.
PatientPost PostWindowMessagePatiently(const std::string& windowClass, const WindowMessage& m, int timeoutMs);
/// SendMessage: waits (up to timeoutMs) for the receiver's result. Empty when none listens or no answer.
std::optional<LRESULT> SendWindowMessage(const std::string& windowClass, const WindowMessage& m, int timeoutMs = 5000);
/// FindWindow by class: true when a window of that class accepts a connection.
bool FindWindowByClass(const std::string& windowClass);
} // namespace hl
