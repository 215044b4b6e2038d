#pragma once
#include "app/actions/IInteractiveUi.h"

/// The interactive handler's view of the dialogs and the desktop. The dialogs and the tray are not part of the
/// client yet: their calls do nothing; the window-top walk starts.
class CInteractiveUi : public IInteractiveUi
{
public:
    void ShowShortcutBar(bool) override {}
    void SlideTipIn() override {}
    void NavigateMainMenu(const std::string&, bool) override {}
    void RaiseLoginDialog() override {}
    void ShowTrayBalloon(const std::string&, const std::string&) override {}
    void StartWindowTopWalk() override;
};
