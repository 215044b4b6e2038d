#pragma once
#include "app/frame/IFrameUi.h"

class CClientDialogs;

/// The client's dialogs as the frame loop sees them.
class CFrameUi : public IFrameUi
{
public:
    /// The dialogs outlive this object.
    explicit CFrameUi(CClientDialogs& dialogs);
    ~CFrameUi() override;

    void ShowLoginDialog() override;
    void HideMainMenu() override;
    void HideLoginToTray() override;
    void PlaceAskAbovePet() override;
    bool PlaceShapeMessageAbovePet(bool force) override;

private:
    CClientDialogs& dialogs_;
};
