#include "client/CPetQuestion.h"

#include "ui/CMessageDlg.h"

bool CPetQuestion::Ask(const std::string& text, int mode) const
{
    CMessageDlg box(petWindow_);
    // The pet window is always on top: a box of the ordinary layer would open under it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.Show("", text, mode);
    return box.Confirmed() != 0;
}
