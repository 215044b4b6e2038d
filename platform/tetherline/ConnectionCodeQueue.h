#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <utility>

/// The connection codes the library reports (1 connection failed, 5 refused, 6 lost); appended by the
/// library's thread, taken by the client one at a time.
class ConnectionCodeQueue
{
public:
    static constexpr int kConnectFailed = 1;
    static constexpr int kRefused = 5;
    static constexpr int kLost = 6;

    void Push(int code) { Push(code, std::string()); }
    /// A code with the reason the library saw (a malformed frame, a broken handshake), for the client's log. Each
    /// code keeps its own: codes queued before the client takes the first are told each with its own reason.
    void Push(int code, const std::string& reason)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        codes_.emplace_back(code, reason);
    }
    /// Takes the first code and its reason (empty when it came without one); false when there is none.
    bool Pop(int& code, std::string& reason)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (codes_.empty())
            return false;
        code = codes_.front().first;
        reason = std::move(codes_.front().second);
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
    std::deque<std::pair<int, std::string>> codes_;
};
