#include "app/window/CPetFramePresenter.h"

#include "app/window/CPetRenderTarget.h"
#include "app/window/CPetWindow.h"
#include "platform/Services.h"

#include <QCoreApplication>

CPetFramePresenter::CPetFramePresenter(CPetRenderTarget& target, CPetWindow& window, std::function<bool()> keepRunning)
    : target_(target), window_(window), keepRunning_(std::move(keepRunning))
{
}

void CPetFramePresenter::PresentFrame()
{
    target_.ReadBack(frame_);
    window_.Present(frame_);
    QCoreApplication::processEvents();
}

bool CPetFramePresenter::frameEnded(const Ogre::FrameEvent&)
{
    PresentFrame();
    if (pauseMs_ > 0)
        hl::Services::current().clock->sleepMs(pauseMs_);
    return keepRunning_();
}
