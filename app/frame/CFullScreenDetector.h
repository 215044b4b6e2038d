#pragma once
#include "app/frame/IFrameService.h"
#include "platform/PetWindowNames.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

class IFullScreenQuery;

/// Watches whether a full-screen application is in front and reports each change as the app-bar
/// notification the pet window handles for automatic do-not-disturb.
class CFullScreenDetector : public IFrameService
{
public:
    static constexpr UINT kAppBarMessage = hl::PetWindow::kAppBarNotice;
    static constexpr WPARAM kFullScreenApp = 2;
    static constexpr std::uint32_t kPollIntervalMs = 500;

    /// Delivers one window message to the pet window's procedure.
    using Notify = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    CFullScreenDetector(std::unique_ptr<IFullScreenQuery> query, Notify notify);
    ~CFullScreenDetector() override;

    /// Asks the window system at most every kPollIntervalMs (by the services' clock).
    void Update(const Ogre::FrameEvent& event) override;
    /// Asks now; notifies when the answer differs from the last one (at start: not full-screen).
    void Poll();

private:
    std::unique_ptr<IFullScreenQuery> query_;
    Notify notify_;
    bool fullScreen_ = false;
    bool polled_ = false;
    std::uint32_t lastPollMs_ = 0;
};
