#pragma once
#include "platform/MessageBox.h"

class QMessageBox;

namespace hl
{
/// A modal QMessageBox without owner, with the buttons and icon the Win32 flags ask for.
class QtMessageBox : public IMessageBox
{
public:
    int show(const std::string& text, const std::string& caption, unsigned flags) override;

    /// Sets text, caption, buttons and icon of box from the flags (the part of show() a test can inspect).
    static void configure(QMessageBox& box, const std::string& text, const std::string& caption, unsigned flags);
    /// The Win32 answer for the button the user pressed (IDCANCEL/IDNO when the box was closed otherwise).
    static int resultOf(const QMessageBox& box, unsigned flags);
};
} // namespace hl
