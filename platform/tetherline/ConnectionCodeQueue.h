#pragma once
#include <deque>
#include <mutex>
#include <string>

/// The connection codes the library reports (1 connection failed, 5 refused, 6 lost); appended by the
/// library's thread, taken by the client one at a time.
class ConnectionCodeQueue
{
public:
    static constexpr int kConnectFailed = 1;
    static constexpr int kRefused = 5;
    static constexpr int kLost = 6;

    void Push(int code)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        codes_.push_back(code);
    }
    /// A code with the reason the library saw (a malformed frame, a broken handshake), for the client's log.
    void Push(int code, const std::string& reason)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        codes_.push_back(code);
        reason_ = reason;
    }
    /// The reason of the last code pushed with one, taken once; empty when there is none.
    std::string TakeReason()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string reason;
        reason.swap(reason_);
        return reason;
    }
    /// Takes the first code; false when there is none.
    bool Pop(int& code)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (codes_.empty())
            return false;
        code = codes_.front();
        codes_.pop_front();
        return true;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        codes_.clear();
        reason_.clear();
    }

private:
    std::mutex mutex_;
    std::deque<int> codes_;
    std::string reason_;
};
