#pragma once
#include "platform/MessageBox.h"
#include "skin/CSkinDialog.h"

/// The updaters' message box in the dialogs' skin: the caption on the title band, the text on the paper, and
/// the buttons the flags ask for with the system's Chinese captions (确定 and 取消, 是 and 否). It stays above
/// the pet. The close button and Escape answer as the box's cancel (取消, or 否 for a yes-or-no question).
class CSkinMessageBox : public CSkinDialog
{
public:
    enum ControlId
    {
        kClose = 2277,
        kMinimise = 2278,
        kFirst = 2290,
        kSecond = 2291,
    };

    explicit CSkinMessageBox(QWidget* parent = nullptr);

    /// Lays the box out for one showing without running it (Run does this first).
    void Prepare(const std::string& text, const std::string& caption, unsigned flags);
    /// Shows the box modally; the Win32 answer (IDOK, IDCANCEL, IDYES, IDNO).
    int Run(const std::string& text, const std::string& caption, unsigned flags);
    int Answer() const { return answer_; }

protected:
    void OnCommand(int id, int code) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QString text_;
    int firstAnswer_ = hl::IDOK;
    int secondAnswer_ = hl::IDCANCEL;
    int answer_ = hl::IDCANCEL;
};

/// hl::IMessageBox over CSkinMessageBox, each box a new window without owner.
class SkinMessageBoxes : public hl::IMessageBox
{
public:
    int show(const std::string& text, const std::string& caption, unsigned flags) override;
};
