#pragma once
#include "skin/CSkinDialog.h"

#include <string>

class CMessageSystem;

/// The notice that a command needs a signed-in account, with a registration button. However it is closed
/// it ends with 1 (the caller then brings up the login dialog).
class CLoginNotify : public CSkinDialog
{
public:
    enum ControlId
    {
        kOk = 2070,
        kCancel = 2072,
        kMinimise = 2074,
        kClose = 2073,
        kRegister = 2075,
    };

    /// The registration page is opened through message 20 of `bus` at `jumpServer` + "/100/".
    CLoginNotify(CMessageSystem& bus, const std::string& jumpServer, QWidget* parent = nullptr);

    /// x of the three text buttons in their row: centred, 15 pixels apart.
    static int RowX(int index, int backgroundWidth, int buttonWidth);
    int Run() { return exec(); }
    void reject() override { done(1); }

protected:
    void OnCommand(int id, int code) override;

private:
    CMessageSystem& bus_;
    std::string jumpServer_;
};
