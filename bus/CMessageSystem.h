#pragma once
#include "bus/ActionMessage.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class BaseAction;

/// The client's message bus: messages are posted from any thread and dispatched to the handlers
/// once per frame on the render thread.
///
/// Every operation takes the bus lock for its own duration only; Dispatch holds no lock while a handler
/// runs, so handlers may post. Only the render thread removes queue entries (Dispatch, RemoveMessageAt,
/// PopFront); other threads only append, which keeps a handler's scan position valid.
class CMessageSystem
{
public:
    static constexpr int kMessageCount = 68;

    CMessageSystem();
    ~CMessageSystem();
    CMessageSystem(const CMessageSystem&) = delete;
    CMessageSystem& operator=(const CMessageSystem&) = delete;

    /// The program-wide bus (created on first use).
    static CMessageSystem& Instance();

    /// Turns the values into text parameters by the format's '%' codes, then posts. Always true.
    bool Post(const int& id, const char* format, ...);
    bool PostNoParams(const int& id);
    /// Stores the message at the back of the queue; always true. Ids outside 1 to 67 are dropped (counters
    /// untouched): a stored id 0 would end every handler's scan and hold up the whole queue.
    bool PostWithParams(const int& id, const ParamList& params);

    /// The parameters a post with this format and these values carries: "%d" "%i" "%n" signed int, "%e" "%f"
    /// double with six significant digits, "%p" "%P" "%x" unsigned decimal, "%s" "%S" text, any other code an
    /// empty text without reading a value. Reading stops at the first character that is not '%'.
    static ParamList BuildParams(const char* format, va_list values);

    bool HasMessage(const int& id) const;
    bool FindMessage(const int& id, ParamList& params) const;
    bool CheckAndConsume(const int& id);
    bool FindAndConsume(const int& id, ParamList& params);
    void ConsumeMessage(const int& id);
    int GetMessageAt(int index, ParamList& params) const;
    int RemoveMessageAt(int index, ParamList& params);
    int PopFront(ParamList& params);
    int PeekLast(ParamList& params) const;

    void AddHandler(BaseAction* handler);
    void RemoveHandler(BaseAction* handler);
    void SetFrameHandler(BaseAction* handler);
    /// Lets every registered handler, then the frame handler, take its messages; nothing when none is pending.
    void Dispatch();
    void ResetCounts();

    /// Number of queued messages (all ids).
    int QueueLength() const;

private:
    void ConsumeLocked(int id);
    void ResetCountsLocked();

    mutable std::mutex mutex_;
    bool pending_ = false;
    std::array<std::uint32_t, kMessageCount> counts_{};
    std::deque<ActionMessage> queue_;
    int total_ = 0;
    std::vector<BaseAction*> handlers_;
    BaseAction* frameHandler_ = nullptr;
};
