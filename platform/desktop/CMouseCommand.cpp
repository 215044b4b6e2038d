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
    // A cursor read after the user let go is where the flick ended while its release still waits for the window:
    // taken as the reference it would cancel the throw, so none is taken until the release has been handled.
    POINT cursor;
    if (!IDesktopQuery::Current().CursorWhileLeftHeld(cursor))
        return;
    countdown_ = 0.5f;
    reference_ = cursor;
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
