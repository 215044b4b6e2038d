#pragma once
#include "skin/CSkinDialog.h"

#include <string>

/// The client's own modal message box: a title, a one-line text, OK alone (mode 0) or OK and cancel (mode 1);
/// mode 2 shows nothing.
class CMessageDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kOk = 2276,
        kClose = 2277,
        kMinimise = 2278,
        kCancel = 2279,
    };
    enum Mode
    {
        kOkOnly = 0,
        kOkCancel = 1,
        kNoDialog = 2,
    };

    explicit CMessageDlg(QWidget* parent = nullptr);

    /// Runs the box modally (application-modal). 1 when cancel ended it, 0
    /// for any other end; Confirmed() tells OK (1) from the close button (0). Mode 2 returns 0 at once.
    int Show(const std::string& title, const std::string& text, int mode);
    /// Lays the box out for one showing without running it (Show does this first).
    void Prepare(const std::string& title, const std::string& text, int mode);
    /// What Show returns for the code the box ended with.
    static int ReturnFor(int endCode) { return endCode == kCancel ? 1 : 0; }
    int Confirmed() const { return confirmed_; }
    const QString& Title() const { return title_; }
    const QString& Text() const { return text_; }

protected:
    void OnCommand(int id, int code) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int confirmed_ = 0;
    QString title_;
    QString text_;
    int mode_ = kOkOnly;
};
