#include "app/client/CToyWindowsLink.h"

#include "app/system/CSystem.h"

int CToyWindowsLink::PetWindowX() const
{
    int x = 0;
    CSystem::Instance().GetMainWindowRect(&x, nullptr, nullptr, nullptr);
    return x;
}

int CToyWindowsLink::PetWindowY() const
{
    int y = 0;
    CSystem::Instance().GetMainWindowRect(nullptr, &y, nullptr, nullptr);
    return y;
}

int CToyWindowsLink::ScreenWidth() const
{
    return CSystem::Instance().GetScreenWidth();
}

int CToyWindowsLink::ScreenHeight() const
{
    return CSystem::Instance().GetScreenHeight();
}

int CToyWindowsLink::TaskbarTop() const
{
    RECT taskbar{};
    CSystem::Instance().GetTaskbarRect(&taskbar);
    return static_cast<int>(taskbar.top);
}
