/*
 * Draws a skinned modal box from the shared artwork. Prepare stores the title, text and mode and
 * lays out OK and cancel. Show runs the box with exec and maps its end code through ReturnFor.
 * OnCommand ends the box according to the button pressed, and paintEvent draws the title and text
 * over the skin.
 */
#include "ui/CMessageDlg.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinStyle.h"

#include <QPainter>

namespace
{
const QPoint kOkPos(73, 134), kCancelPos(185, 134), kLonelyOkPos(250, 134);
}

CMessageDlg::CMessageDlg(QWidget* parent) : CSkinDialog(parent)
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    // The shape leaves the picture's outer pixel row and column out, as the design's box does.
    SetUpSkin(art.Background(CDialogImages::kMessageBackground), 1, QRect(QPoint(2, 2), QPoint(329, 172)));
    StayAbovePetOnScreen();
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    AddButton(kOk, art.FirstStrip(CDialogImages::kTextButton), kOkPos, QStringLiteral("确 定"));
    AddButton(kCancel, art.FirstStrip(CDialogImages::kTextButton), kCancelPos, QStringLiteral("取 消"));
}

void CMessageDlg::Prepare(const std::string& title, const std::string& text, int mode)
{
    // Cleared at each showing, so a box ended by close or cancel reads 0 from Confirmed whatever
    // an earlier showing left.
    confirmed_ = 0;
    title_ = QString::fromStdString(title);
    text_ = QString::fromStdString(text);
    mode_ = mode;
    // Both buttons go back to their two-button places first, because an earlier OK-only showing
    // moved OK and hid cancel; any mode other than 0 shows both buttons.
    Control(kOk)->move(kOkPos);
    Control(kCancel)->move(kCancelPos);
    if (mode == kOkOnly)
    {
        Control(kOk)->move(kLonelyOkPos);
        Control(kCancel)->hide();
    }
    else
        Control(kCancel)->show();
    Control(kOk)->show();
    CentreOverParent();
}

int CMessageDlg::Show(const std::string& title, const std::string& text, int mode)
{
    // Mode 2 neither lays out nor runs the box, so the title, text and Confirmed keep what the
    // last showing left.
    if (mode == kNoDialog)
        return 0;
    Prepare(title, text, mode);
    return ReturnFor(exec());
}

void CMessageDlg::OnCommand(int id, int code)
{
    if (!ActsAtThePress(id, code))
        return;
    switch (id)
    {
    case kOk:
        confirmed_ = 1;
        done(kOk);
        break;
    case kClose:
        done(kClose);
        break;
    case kCancel:
        done(kCancel);
        break;
    // Minimising keeps the box running; only OK, close and cancel end it.
    case kMinimise:
        showMinimized();
        break;
    }
}

void CMessageDlg::paintEvent(QPaintEvent* event)
{
    CSkinDialog::paintEvent(event);
    QPainter p(this);
    p.setFont(SkinStyle::Font(12));
    if (!title_.isEmpty())
    {
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(96, 0), QPoint(166, 29)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   title_);
    }
    if (!text_.isEmpty())
    {
        p.setPen(SkinStyle::TextBrown());
        p.drawText(QRect(QPoint(12, 30), QPoint(299, 119)), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }
}
