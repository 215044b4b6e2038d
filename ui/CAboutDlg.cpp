/*
 * Builds the about box. AboutText composes the text once in the constructor and keeps it in text_,
 * and the constructor also sets up the skin and three buttons. paintEvent draws that text over the
 * skin, and OnCommand ends the modal run with the OK or close code.
 */
#include "ui/CAboutDlg.h"

#include "skin/CDialogImages.h"
#include "skin/SkinStyle.h"

#include <QPainter>

#include <cstdio>

CAboutDlg::CAboutDlg(const int version[4], const std::string& webAddress, QWidget* parent)
    : CSkinDialog(parent), text_(AboutText(version, webAddress))
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    SetUpSkin(art.Background(CDialogImages::kMessageBackground), 1);
    StayAbovePetOnScreen();
    // Minimise and close have no caption. OK is drawn on the text-button strip.
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    AddButton(kOk, art.FirstStrip(CDialogImages::kTextButton), QPoint(250, 134), QStringLiteral("确 定"));
    // The two version words, as the program's own version resource gives them.
    std::printf("Higher: %x\nLower: %x\n", static_cast<unsigned>(version[0] << 16 | (version[1] & 0xFFFF)),
                static_cast<unsigned>(version[2] << 16 | (version[3] & 0xFFFF)));
    CentreOverParent();
}

QString CAboutDlg::AboutText(const int version[4], const std::string& webAddress)
{
    return QStringLiteral("翻滚仔 ") +
           QString("Version: %1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]) +
           QStringLiteral("\n\n谢谢你陪伴翻滚仔！\n\n") + QString::fromStdString(webAddress);
}

void CAboutDlg::OnCommand(int id, int code)
{
    // Only the notification that ActsAtThePress accepts goes on. Other notifications from the same
    // control are ignored.
    if (!ActsAtThePress(id, code))
        return;
    // Minimise ends the box like close, so Run returns 2065 for either.
    if (id == kOk)
        done(kOk);
    else if (id == kClose || id == kMinimise)
        done(kClose);
}

void CAboutDlg::paintEvent(QPaintEvent* event)
{
    CSkinDialog::paintEvent(event);
    // With an empty text only the skin is drawn.
    if (text_.isEmpty())
        return;
    QPainter p(this);
    p.setFont(SkinStyle::Font(12, true));
    p.setPen(SkinStyle::TextBrown());
    // The text fills the rectangle from (12,50) to (299,299), centred across and starting at the
    // top.
    p.drawText(QRect(QPoint(12, 50), QPoint(299, 299)), Qt::AlignHCenter | Qt::AlignTop, text_);
}
