#pragma once
#include "app/ActionMessage.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class BaseAction;

/// The client's message bus: messages are posted from any thread and dispatched to the handlers
/// once per frame on the render thread.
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

    /// Turns the values into text parameters by the format's '%' codes, then posts.
    bool Post(const int& id, const char* format, ...);
    bool PostNoParams(const int& id);
    bool PostWithParams(const int& id, const ParamList& params);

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
    void Dispatch();
    void ResetCounts();

    /// Number of queued messages (all ids).
    int QueueLength() const;

private:
    mutable std::recursive_mutex mutex_;
    bool pending_ = false;
    std::array<std::uint32_t, kMessageCount> counts_{};
    std::deque<ActionMessage> queue_;
    int total_ = 0;
    std::vector<BaseAction*> handlers_;
    BaseAction* frameHandler_ = nullptr;
};
