#include "app/window/CPetFramePresenter.h"

#include "app/window/CPetFrameDelta.h"
#include "app/window/CPetRenderTarget.h"
#include "app/window/CPetWindow.h"
#include "platform/Services.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

CPetFramePresenter::CPetFramePresenter(CPetRenderTarget& target, CPetWindow& window, std::function<bool()> keepRunning)
    : target_(target), window_(window), keepRunning_(std::move(keepRunning))
{
}

void CPetFramePresenter::PresentFrame()
{
    if (countLineAsked_.exchange(false))
        LogCounts();
    if (window_.isVisible())
        CarryFrame();
    QCoreApplication::processEvents();
    // The next frame's work (resources the handlers load, the drawing) happens in the engine's context.
    target_.MakeEngineContextCurrent();
    if (firstFrame_ && !window_.FrameBox().isEmpty())
    {
        auto handler = std::move(firstFrame_);
        firstFrame_ = nullptr;
        handler();
    }
}

void CPetFramePresenter::CarryFrame()
{
    const QRect whole(0, 0, target_.GetWidth(), target_.GetHeight());
    const bool fresh = window_.EnsureFrameSize(whole.size());
    // A frame in which nothing moved was not drawn: the window shows it already. Frames drawn while the
    // window was hidden were not carried, so the count of drawn frames, not this frame's, decides.
    if (target_.DrawnFrames() == carried_ && !fresh)
        return;
    carried_ = target_.DrawnFrames();
    const QRect oldBox = window_.FrameBox();
    // Everything the frame drew lies in this area; the rest of it is transparent.
    QRect area = target_.RenderedArea() & whole;
    if (area.isEmpty() && oldBox.isEmpty() && !fresh)
        return; // nothing showed and nothing shows: no read-back, no paint, no shape
    QRect box = ReadArea(area);
    // A frame drawn only around the pet's last box that shows something at its edge, or nothing at all,
    // may have cut the pet: the same frame is drawn again over the projected bounds before it is shown.
    if (target_.LastFrameFollowed() && (box.isEmpty() || AtInnerEdge(box, area, whole)) &&
        target_.RedrawOverProjectedBounds())
    {
        area = target_.RenderedArea() & whole;
        box = ReadArea(area);
    }
    // Pixels on the edge of the drawn area may go on beyond it (an object whose bounds are too small):
    // the next frames are drawn whole rather than the pet cut for longer.
    if (!box.isEmpty() && AtInnerEdge(box, area, whole))
        target_.RequestWholeFrames();
    target_.FollowBox(box);
    const QRect dirty = CPetFrameDelta::Apply(window_.Frame(), oldBox, box, pixels_.data(), area, area.width());
    if (fresh)
        window_.ShowChange(whole, box);
    else if (!dirty.isEmpty())
        window_.ShowChange(dirty, box);
}

void CPetFramePresenter::AskForCountLine()
{
    countLineAsked_.store(true);
}

void CPetFramePresenter::InstallCountSignal()
{
    static const bool installed = []
    {
        struct sigaction askCounts = {};
        askCounts.sa_handler = [](int) { AskForCountLine(); };
        sigemptyset(&askCounts.sa_mask);
        askCounts.sa_flags = SA_RESTART;
        return sigaction(SIGUSR1, &askCounts, nullptr) == 0;
    }();
    (void)installed;
}

void CPetFramePresenter::LogCounts() const
{
    std::fprintf(stderr, "CPetFramePresenter: %ld frames drawn, %ld frames still (not drawn), %d paints\n",
                 target_.DrawnFrames(), target_.SkippedFrames(), window_.PaintCount());
    std::fflush(stderr);
}

bool CPetFramePresenter::AtInnerEdge(const QRect& box, const QRect& area, const QRect& whole)
{
    // The window's own edges cut every frame alike and do not count.
    return (box.left() == area.left() && area.left() > whole.left()) ||
           (box.top() == area.top() && area.top() > whole.top()) ||
           (box.right() == area.right() && area.right() < whole.right()) ||
           (box.bottom() == area.bottom() && area.bottom() < whole.bottom());
}

QRect CPetFramePresenter::ReadArea(const QRect& area)
{
    if (area.isEmpty())
        return QRect();
    // Grown only: the area changes from frame to frame, and a vector that grows clears its new part first.
    const std::size_t needed = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height());
    if (pixels_.size() < needed)
        pixels_.resize(needed);
    bool rgba = false;
    target_.ReadArea(area, pixels_.data(), area.width(), &rgba);
    return CPetFrameDelta::ClampAndFindBox(pixels_.data(), area.width(), area.height(), area.width(), rgba)
        .translated(area.topLeft());
}

bool CPetFramePresenter::frameEnded(const Ogre::FrameEvent&)
{
    PresentFrame();
    if (pauseMs_ > 0)
        hl::Services::current().clock->sleepMs(pauseMs_);
    return keepRunning_();
}
