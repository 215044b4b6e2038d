#pragma once
#include "skin/CSkinDialog.h"

class CSystemSetting;
class QCheckBox;

/// The exit question, with "下次关闭时不需要提醒我". With that choice kept in the settings it confirms by
/// itself as soon as it shows.
class CExitDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kOk = 2074,
        kCancel = 2028,
        kMinimise = 2065,
        kClose = 2064,
        kNoRemind = 2029,
    };
    static constexpr int kConfirmed = 1;

    /// The settings outlive the dialog.
    explicit CExitDlg(CSystemSetting& settings, QWidget* parent = nullptr);

    /// Runs the dialog modally: 1 when the exit is confirmed; 2028 (cancel), 2064 (close) or 0 (Escape).
    int Run() { return exec(); }
    QCheckBox* NoRemindBox() const;

    void reject() override;

protected:
    void OnCommand(int id, int code) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Keeps the box's choice in the settings, saves them and confirms.
    void Confirm();

    CSystemSetting& settings_;
};
