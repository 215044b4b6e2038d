#include "client/CMainWindowMessages.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/PlatformError.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <set>

CMainWindowMessages::CMainWindowMessages(const std::string& windowClass, Procedure procedure)
    : procedure_(std::move(procedure))
{
    try
    {
        endpoint_ = std::make_unique<hl::WindowMessageEndpoint>(windowClass);
    }
    catch (const hl::PlatformError& e)
    {
        // Also on the terminal: the debug console is switched on by a URL command, which cannot come now.
        const std::string why = std::string("URL commands cannot reach the pet: ") + e.what();
        std::fprintf(stderr, "Hearthling: %s\n", why.c_str());
        CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", why.c_str(), "light red");
    }
    watched_ = endpoint_ && QCoreApplication::instance();
    if (watched_)
        Watch();
}

CMainWindowMessages::~CMainWindowMessages() = default;

void CMainWindowMessages::ReadArrived()
{
    endpoint_->readArrived();
    Watch();
}

void CMainWindowMessages::Watch()
{
    const std::vector<int> fds = endpoint_->watchedDescriptors();
    const std::set<int> wanted(fds.begin(), fds.end());
    for (auto it = notifiers_.begin(); it != notifiers_.end();)
    {
        if (wanted.count(it->first))
        {
            ++it;
            continue;
        }
        // This may run inside the notifier's own signal: it is switched off now and deleted by the next frame.
        it->second->setEnabled(false);
        retired_.push_back(std::move(it->second));
        it = notifiers_.erase(it);
    }
    for (int fd : fds)
    {
        if (notifiers_.count(fd))
            continue;
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { ReadArrived(); });
        notifiers_.emplace(fd, std::move(notifier));
    }
}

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
    retired_.clear();
    if (!endpoint_)
        return;
    if (!watched_)
    {
        endpoint_->poll(procedure_);
        return;
    }
    endpoint_->deliverQueued(procedure_);
    // A new turn: the connections that handed over their share of the last one are watched again.
    Watch();
}
