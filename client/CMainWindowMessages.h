#pragma once
#include "app/frame/IFrameService.h"
#include "platform/WindowMessage.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

/// The pet window's message queue as other threads and other processes reach it: posts from any thread of
/// the client (PostMessage to the main window) and messages arriving on the window's socket are handed to
/// the window procedure on the render thread, once per frame.
class CMainWindowMessages : public IFrameService
{
public:
    using Procedure = std::function<LRESULT(const hl::WindowMessage&)>;

    /// Listens on the socket of `windowClass`; without it (the socket cannot be bound) only in-process
    /// posts arrive.
    CMainWindowMessages(const std::string& windowClass, Procedure procedure);
    ~CMainWindowMessages() override;

    /// Thread-safe PostMessage to the main window.
    bool Post(UINT message, WPARAM wParam, LPARAM lParam);
    /// Delivers what has arrived since the last frame.
    void Update(const Ogre::FrameEvent& event) override;
    void Deliver();

private:
    Procedure procedure_;
    std::unique_ptr<hl::WindowMessageEndpoint> endpoint_;
    std::mutex mutex_;
    std::deque<hl::WindowMessage> posted_;
};
