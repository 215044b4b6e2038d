/*
 * Checks at most once per kPollIntervalMs whether the active window is full-screen, and passes
 * each change of that answer to the notify callback as the app-bar message with kFullScreenApp and
 * 1 or 0. An unknown answer leaves the stored state and sends nothing.
 */
#include "app/frame/CFullScreenDetector.h"

#include "app/frame/IFullScreenQuery.h"
#include "platform/Services.h"

CFullScreenDetector::CFullScreenDetector(std::unique_ptr<IFullScreenQuery> query, Notify notify)
    : query_(std::move(query)), notify_(std::move(notify))
{
}

CFullScreenDetector::~CFullScreenDetector() = default;

void CFullScreenDetector::Update(const Ogre::FrameEvent&)
{
    const std::uint32_t now = hl::Services::current().clock->nowMs();
    // The first frame always polls because polled_ starts false. The unsigned subtraction keeps
    // the interval correct when the millisecond clock wraps around.
    if (polled_ && now - lastPollMs_ < kPollIntervalMs)
        return;
    polled_ = true;
    lastPollMs_ = now;
    Poll();
}

void CFullScreenDetector::Poll()
{
    const std::optional<bool> fullScreen = query_ ? query_->IsActiveWindowFullScreen() : std::nullopt;
    // No answer is no news: keep the last state rather than switching do-not-disturb off by accident.
    if (!fullScreen || *fullScreen == fullScreen_)
        return;
    fullScreen_ = *fullScreen;
    if (notify_)
        notify_(kAppBarMessage, kFullScreenApp, fullScreen_ ? 1 : 0);
}
