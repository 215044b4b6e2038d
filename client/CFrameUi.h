#pragma once
#include "app/frame/IFrameUi.h"

class CClientBrowsers;
class CClientDialogs;
class CClientGuideWindows;

/// The client's dialogs as the frame loop sees them.
class CFrameUi : public IFrameUi
{
public:
    /// The dialogs, the browser windows and the guide's windows outlive this object.
    CFrameUi(CClientDialogs& dialogs, CClientBrowsers& browsers, CClientGuideWindows& guideWindows);
    ~CFrameUi() override;

    void ShowLoginDialog() override;
    void HideMainMenu() override;
    void HideLoginToTray() override;
    void PlaceAskAbovePet() override;
    bool PlaceShapeMessageAbovePet(bool force) override;
    void HidePetBars() override;

private:
    CClientDialogs& dialogs_;
    CClientBrowsers& browsers_;
    CClientGuideWindows& guideWindows_;
};
