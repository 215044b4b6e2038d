/*
 * Keeps the tray icon's state without any toolkit. Three flags, hidden_, removed_ and pending_,
 * record whether the icon is in a tray and whether a later host must take it. The setters store
 * their value and answer whether the tray is to be told now. The animation saves the icon shown at
 * its start and puts it back when it stops.
 */
#include "ui/tray/CTrayModel.h"

#include "platform/Utf8.h"

void CTrayModel::Create(const std::string& tooltip, int icon, bool hidden)
{
    tooltip_ = hl::CutUtf8(tooltip, kTooltipBytes);
    icon_ = icon;
    userHidden_ = hidden;
    // The icon stays out of the tray until Added(true). pending_ stays false until a host refuses
    // it or goes away.
    hidden_ = removed_ = true;
    pending_ = false;
}

void CTrayModel::Added(bool ok)
{
    // Acceptance clears all three flags. A refusal sets all three, so ShouldReadd lets a later
    // host take the icon.
    hidden_ = removed_ = pending_ = !ok;
}

void CTrayModel::Removed()
{
    // A host that went away takes the icon with it; the next host gets it again.
    if (!removed_)
        hidden_ = removed_ = pending_ = true;
}

bool CTrayModel::SetIcon(int icon)
{
    icon_ = icon;
    return !hidden_;
}

bool CTrayModel::SetTooltip(const std::string& text)
{
    tooltip_ = hl::CutUtf8(text, kTooltipBytes);
    return !hidden_;
}

void CTrayModel::SetBalloon(const std::string& text, const std::string& title, unsigned seconds)
{
    balloonText_ = hl::CutUtf8(text, kBalloonTextBytes);
    balloonTitle_ = hl::CutUtf8(title, kBalloonTitleBytes);
    // For example, 10 seconds are stored as 10000 ms.
    balloonMs_ = seconds * 1000;
}

bool CTrayModel::Animate(int seconds, std::int64_t nowSeconds)
{
    if (iconList_.empty())
        return false;
    // Stopping first restores the pre-animation icon, so a restart in the middle of a cycle saves
    // that icon and not a frame.
    StopAnimation();
    animationIndex_ = 0;
    animationStart_ = nowSeconds;
    animationSeconds_ = seconds;
    savedIcon_ = icon_;
    hasSavedIcon_ = true;
    animating_ = true;
    return true;
}

bool CTrayModel::OnAnimationTimer(std::int64_t nowSeconds)
{
    if (!animating_)
        return false;
    // For example, a cycle started at 1000 for 10 seconds still advances at 1010 and stops at
    // 1011.
    if (animationSeconds_ > 0 && nowSeconds - animationStart_ > animationSeconds_)
    {
        StopAnimation();
        return true;
    }
    if (iconList_.empty())
        return false;
    // With two frames the index goes 0, 1, 0, and so on.
    animationIndex_ = (animationIndex_ + 1) % static_cast<int>(iconList_.size());
    SetIcon(iconList_[static_cast<std::size_t>(animationIndex_)]);
    return true;
}

bool CTrayModel::StopAnimation()
{
    const bool ran = animating_;
    animating_ = false;
    if (hasSavedIcon_)
    {
        SetIcon(savedIcon_);
        hasSavedIcon_ = false;
    }
    return ran;
}
