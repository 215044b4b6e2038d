/*
 * Maps Win32-style MessageBox flags onto a QMessageBox and maps the clicked button back to a Win32
 * ID. The low four bits of flags pick the button set and the next four pick the icon, each through
 * a lookup table. show() runs configure, blocks in exec(), then calls resultOf. The two static
 * steps let tests inspect the box without showing it.
 */
#include "platform/qt/QtMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace hl
{
namespace
{
constexpr unsigned kButtonMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;

struct ButtonSet
{
    unsigned flag;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
};
// Each set pairs its buttons with the one Escape triggers, which is also the answer when the box
// is closed without a button.
const ButtonSet kButtonSets[] = {
    {MB_OK, QMessageBox::Ok, QMessageBox::Ok},
    {MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
    {MB_YESNO, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
};

struct IconKind
{
    unsigned flag;
    QMessageBox::Icon icon;
};
const IconKind kIcons[] = {
    {MB_ICONERROR, QMessageBox::Critical},
    {MB_ICONQUESTION, QMessageBox::Question},
    {MB_ICONWARNING, QMessageBox::Warning},
    {MB_ICONINFORMATION, QMessageBox::Information},
};

struct Answer
{
    QMessageBox::StandardButton button;
    int result;
};
const Answer kAnswers[] = {
    {QMessageBox::Ok, IDOK},
    {QMessageBox::Cancel, IDCANCEL},
    {QMessageBox::Yes, IDYES},
    {QMessageBox::No, IDNO},
};

// Any unlisted button value, including ones with other bits set in the low four, falls back to the
// OK-only set.
const ButtonSet& buttonSetFor(unsigned flags)
{
    for (const ButtonSet& set : kButtonSets)
        if (set.flag == (flags & kButtonMask))
            return set;
    return kButtonSets[0];
}
} // namespace

void QtMessageBox::configure(QMessageBox& box, const std::string& text, const std::string& caption, unsigned flags)
{
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(QString::fromStdString(caption));
    const ButtonSet& set = buttonSetFor(flags);
    box.setStandardButtons(set.buttons);
    box.setEscapeButton(set.escape);
    // Cleared first so that an icon value absent from kIcons leaves the box without an icon.
    box.setIcon(QMessageBox::NoIcon);
    for (const IconKind& kind : kIcons)
        if (kind.flag == (flags & kIconMask))
            box.setIcon(kind.icon);
    box.setWindowModality(Qt::ApplicationModal);
}

int QtMessageBox::resultOf(const QMessageBox& box, unsigned flags)
{
    // A close without a button, such as the title-bar close, gives a pressed value that matches
    // none of kAnswers, so the lookup below is used.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Answer& a : kAnswers)
        if (a.button == pressed)
            return a.result;
    // Closed without a button: what Escape would have answered.
    const QMessageBox::StandardButton escape = buttonSetFor(flags).escape;
    // Example: an MB_YESNO box closed by the window manager answers IDNO. Every escape button in
    // kButtonSets has an entry here, so the final IDOK is not reached with these tables.
    for (const Answer& a : kAnswers)
        if (a.button == escape)
            return a.result;
    return IDOK;
}

int QtMessageBox::show(const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box;
    configure(box, text, caption, flags);
    box.exec();
    return resultOf(box, flags);
}
} // namespace hl
