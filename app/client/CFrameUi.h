#pragma once
#include "app/frame/IFrameUi.h"

#include <memory>

class CLoginThread;
class CSystemSetting;

/// The client's dialogs as the frame loop sees them. Until the dialogs exist, showing the login dialog
/// does what its automatic login does: with `autoLogin` set and a stored account it logs in at once.
/// The other operations have no window to act on and do nothing.
class CFrameUi : public IFrameUi
{
public:
    /// The settings outlive this object.
    CFrameUi(std::unique_ptr<CLoginThread> login, CSystemSetting& settings);
    ~CFrameUi() override;

    void ShowLoginDialog() override;
    void HideMainMenu() override;
    void HideLoginToTray() override;
    void PlaceAskAbovePet() override;
    bool PlaceShapeMessageAbovePet(bool force) override;

    CLoginThread& GetLoginThread() { return *login_; }

private:
    std::unique_ptr<CLoginThread> login_;
    CSystemSetting& settings_;
};
