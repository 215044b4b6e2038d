#pragma once
#include "app/input/IInteractiveUi.h"

class CClientBrowsers;
class CClientDialogs;
class CClientPetBars;

/// The interactive handler's view of the dialogs and the desktop. The login dialog comes up for message 21,
/// the main menu opens its pages for message 20, the tip slides in for message 19 and the shortcut bar comes
/// and goes for messages 15 and 16; the window-top walk starts.
class CInteractiveUi : public IInteractiveUi
{
public:
    /// The dialogs, the browser windows and the bars by the pet outlive this object.
    CInteractiveUi(CClientDialogs& dialogs, CClientBrowsers& browsers, CClientPetBars& bars)
        : dialogs_(dialogs), browsers_(browsers), bars_(bars)
    {
    }

    void ShowShortcutBar(bool show) override;
    void SlideTipIn() override;
    void NavigateMainMenu(const std::string& url, bool toFront) override;
    void RaiseLoginDialog() override;
    void ShowTrayBalloon(const std::string&, const std::string&) override {}
    void StartWindowTopWalk() override;

private:
    CClientDialogs& dialogs_;
    CClientBrowsers& browsers_;
    CClientPetBars& bars_;
};
