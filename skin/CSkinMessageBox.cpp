/*
 * The constructor builds the box once: background, shape, minimise and close buttons, and two text
 * buttons. Prepare fits captions and answers to the flags, Run shows it modally and returns
 * answer_, and OnCommand turns clicks, Enter and Escape into that answer before closing.
 */
#include "skin/CSkinMessageBox.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinStyle.h"

#include <QPainter>

namespace
{
constexpr unsigned kButtonMask = 0x0F;
const QPoint kFirstPos(73, 134), kSecondPos(185, 134), kLonelyPos(250, 134);
} // namespace

CSkinMessageBox::CSkinMessageBox(QWidget* parent) : CSkinDialog(parent)
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    // The window is the picture plus one pixel each way, cut to the shape from client point (2, 2)
    // to (329, 172).
    SetUpSkin(art.Background(CDialogImages::kMessageBackground), 1, QRect(QPoint(2, 2), QPoint(329, 172)));
    StayAbovePetOnScreen();
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    AddButton(kFirst, art.FirstStrip(CDialogImages::kTextButton), kFirstPos);
    AddButton(kSecond, art.FirstStrip(CDialogImages::kTextButton), kSecondPos);
}

void CSkinMessageBox::Prepare(const std::string& text, const std::string& caption, unsigned flags)
{
    text_ = QString::fromStdString(text);
    caption_ = QString::fromStdString(caption);
    // Drawn on the title band, and named by it too, as a window manager and a task list see the box.
    setWindowTitle(caption_);
    QWidget* first = Control(kFirst);
    QWidget* second = Control(kSecond);
    auto* firstButton = static_cast<QAbstractButton*>(first);
    auto* secondButton = static_cast<QAbstractButton*>(second);
    // Only the low four bits choose the buttons; any value but yes-no or OK-cancel gives a single
    // OK button.
    switch (flags & kButtonMask)
    {
    case hl::MB_YESNO:
        firstButton->setText(QStringLiteral("是"));
        secondButton->setText(QStringLiteral("否"));
        firstAnswer_ = hl::IDYES;
        secondAnswer_ = hl::IDNO;
        break;
    case hl::MB_OKCANCEL:
        firstButton->setText(QStringLiteral("确 定"));
        secondButton->setText(QStringLiteral("取 消"));
        firstAnswer_ = hl::IDOK;
        secondAnswer_ = hl::IDCANCEL;
        break;
    default:
        firstButton->setText(QStringLiteral("确 定"));
        firstAnswer_ = secondAnswer_ = hl::IDOK;
        break;
    }
    // Equal answers mark the single-button case: the first button moves to (250, 134) and the
    // second is hidden.
    const bool lonely = firstAnswer_ == secondAnswer_;
    first->move(lonely ? kLonelyPos : kFirstPos);
    second->setVisible(!lonely);
    first->show();
    // The answer starts as the second one, so a box that ends without a click on the first button
    // reports cancel or no (OK with one button).
    answer_ = secondAnswer_;
    CentreOverParent();
}

int CSkinMessageBox::Run(const std::string& text, const std::string& caption, unsigned flags)
{
    Prepare(text, caption, flags);
    exec();
    return answer_;
}

void CSkinMessageBox::OnCommand(int id, int code)
{
    // Presses from the skinned buttons are ignored, so each button answers once, at the release
    // inside it.
    if (code != kClicked)
        return;
    // The first button and Enter accept with the first answer; the second button, the close box
    // and Escape reject with the second.
    switch (id)
    {
    case kFirst:
    case kIdOk:
        answer_ = firstAnswer_;
        accept();
        break;
    case kSecond:
    case kClose:
    case kIdCancel:
        answer_ = secondAnswer_;
        reject();
        break;
    case kMinimise:
        showMinimized();
        break;
    }
}

void CSkinMessageBox::paintEvent(QPaintEvent* event)
{
    CSkinDialog::paintEvent(event);
    QPainter p(this);
    p.setFont(SkinStyle::Font(12));
    if (!caption_.isEmpty())
    {
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(96, 0), QPoint(250, 29)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   caption_);
    }
    if (!text_.isEmpty())
    {
        p.setPen(SkinStyle::TextBrown());
        p.drawText(QRect(QPoint(12, 30), QPoint(317, 127)), Qt::AlignCenter | Qt::TextWordWrap, text_);
    }
}

int SkinMessageBoxes::show(const std::string& text, const std::string& caption, unsigned flags)
{
    CSkinMessageBox box;
    return box.Run(text, caption, flags);
}
