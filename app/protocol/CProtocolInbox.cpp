/*
 * Queues command texts posted from any thread under a mutex, and through a frame service the frame
 * loop calls each frame, hands them in arrival order to the handler on the render thread.
 */
#include "app/protocol/CProtocolInbox.h"

CProtocolInbox::CProtocolInbox(HWND window, Handler handler) : window_(window), handler_(std::move(handler)) {}

bool CProtocolInbox::Post(const std::string& url)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(url.substr(0, kMaxCommand));
    return true;
}

namespace
{
class InboxService : public IFrameService
{
public:
    explicit InboxService(CProtocolInbox& inbox) : inbox_(inbox) {}
    void Update(const Ogre::FrameEvent&) override { inbox_.Deliver(); }

private:
    CProtocolInbox& inbox_;
};
} // namespace

std::unique_ptr<IFrameService> CProtocolInbox::FrameService()
{
    return std::make_unique<InboxService>(*this);
}

void CProtocolInbox::Deliver()
{
    std::deque<std::string> ready;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Swapping empties the queue at once, so commands posted while the handler runs wait for
        // the next frame.
        ready.swap(waiting_);
    }
    // No lock while the handler runs: it may open further links.
    for (const std::string& command : ready)
        handler_(window_, command);
}
