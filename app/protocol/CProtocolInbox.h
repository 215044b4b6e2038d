#pragma once
#include "app/frame/IFrameService.h"
#include "platform/WinTypes.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

/// URL-protocol commands the client opens itself ("tumblekin://" links of its own widgets and pages): they
/// may be opened on any thread and are handed to the protocol handler on the render thread, once per frame,
/// as if they had come through the pet window.
class CProtocolInbox
{
public:
    using Handler = std::function<void(HWND, const std::string&)>;
    /// The longest command text a window message can carry; longer ones are cut there.
    static constexpr std::size_t kMaxCommand = 1023;

    CProtocolInbox(HWND window, Handler handler);

    /// Thread-safe; always accepted.
    bool Post(const std::string& url);
    /// The frame loop's service that delivers this inbox's commands each frame; the inbox outlives it.
    std::unique_ptr<IFrameService> FrameService();
    /// Hands every waiting command to the handler, in arrival order.
    void Deliver();

private:
    HWND window_;
    Handler handler_;
    std::mutex mutex_;
    std::deque<std::string> waiting_;
};
