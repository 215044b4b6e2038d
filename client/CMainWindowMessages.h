#pragma once
#include "app/frame/IFrameService.h"
#include "platform/WindowMessage.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QSocketNotifier;

/// The pet window's message queue as other threads and other processes reach it: posts from any thread of
/// the client (PostMessage to the main window) and messages arriving on the window's socket are handed to
/// the window procedure on the render thread, once per frame.
///
/// With the toolkit running, its event loop watches the socket (in the one wait it makes anyway) and what
/// arrives is read when it arrives; a frame then hands on what was read, without a look at the socket of its
/// own. Without the toolkit each frame looks at the socket.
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
    /// Reads what arrived and watches the endpoint's descriptors as they are now.
    void ReadArrived();
    void Watch();

    Procedure procedure_;
    std::unique_ptr<hl::WindowMessageEndpoint> endpoint_;
    bool watched_ = false;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_; // by descriptor
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;     // of connections that ended
    std::mutex mutex_;
    std::deque<hl::WindowMessage> posted_;
};
