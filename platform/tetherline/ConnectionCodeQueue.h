#pragma once
#include <deque>
#include <mutex>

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
    }

private:
    std::mutex mutex_;
    std::deque<int> codes_;
};
