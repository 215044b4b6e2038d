#include "platform/desktop/CMouseCommand.h"

#include "platform/desktop/IDesktopQuery.h"

#include <loki/Singleton.h>

CMouseCommand& CMouseCommand::Instance()
{
    return Loki::SingletonHolder<CMouseCommand>::Instance();
}

void CMouseCommand::Update(float dt)
{
    countdown_ -= dt;
    if (countdown_ > 0.0f)
        return;
    countdown_ = 0.5f;
    // An unreadable cursor keeps the last known point rather than inventing a jump.
    IDesktopQuery::Current().CursorPosition(reference_);
}

void CMouseCommand::SampleCursor()
{
    IDesktopQuery::Current().CursorPosition(current_);
}

void CMouseCommand::GetDelta(int& dx, int& dy)
{
    dx = static_cast<int>(current_.x - reference_.x);
    dy = static_cast<int>(current_.y - reference_.y);
    reference_ = current_;
}
