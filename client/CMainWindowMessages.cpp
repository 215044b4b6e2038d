#include "client/CMainWindowMessages.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/PlatformError.h"

CMainWindowMessages::CMainWindowMessages(const std::string& windowClass, Procedure procedure)
    : procedure_(std::move(procedure))
{
    try
    {
        endpoint_ = std::make_unique<hl::WindowMessageEndpoint>(windowClass);
    }
    catch (const hl::PlatformError& e)
    {
        CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", (std::string("window socket: ") + e.what()).c_str(),
                                        "light red");
    }
}

CMainWindowMessages::~CMainWindowMessages() = default;

bool CMainWindowMessages::Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(mutex_);
    hl::WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    posted_.push_back(std::move(m));
    return true;
}

void CMainWindowMessages::Update(const Ogre::FrameEvent&)
{
    Deliver();
}

void CMainWindowMessages::Deliver()
{
    std::deque<hl::WindowMessage> arrived;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        arrived.swap(posted_);
    }
    for (const hl::WindowMessage& m : arrived)
        procedure_(m);
    if (endpoint_)
        endpoint_->poll(procedure_);
}
