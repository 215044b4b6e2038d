/*
 * Builds the sign-in notice from the shared dialog artwork: three text buttons centred in one row,
 * and minimise and close in the title bar. Once ActsAtThePress lets a command through, OnCommand
 * ends the notice with 1 whichever button sent it. The registration button first posts the page
 * jump on the bus.
 */
#include "ui/CLoginNotify.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "skin/CDialogImages.h"

CLoginNotify::CLoginNotify(CMessageSystem& bus, const std::string& jumpServer, QWidget* parent)
    : CSkinDialog(parent), bus_(bus), jumpServer_(jumpServer)
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    SetUpSkin(art.Background(CDialogImages::kLoginNoticeBackground), 1);
    StayAbovePetOnScreen();
    const CImageStrip* text = art.FirstStrip(CDialogImages::kTextButton);
    const int width = BackgroundPicture() ? BackgroundPicture()->width() : 330;
    const int buttonWidth = text ? text->FrameSize().width() : 62;
    AddButton(kOk, text, QPoint(RowX(0, width, buttonWidth), 134), QStringLiteral("确 定"));
    AddButton(kRegister, text, QPoint(RowX(1, width, buttonWidth), 134), QStringLiteral("免费注册"));
    AddButton(kCancel, text, QPoint(RowX(2, width, buttonWidth), 134), QStringLiteral("取 消"));
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    CentreOverParent();
}

// With the 330-pixel fallback width and 62-pixel buttons this gives 57, 134 and 211, so each
// button ends 15 pixels before the next one starts.
int CLoginNotify::RowX(int index, int W, int w)
{
    switch (index)
    {
    case 0:
        return (W - 3 * w - 30) / 2;
    case 1:
        return (W - w) / 2;
    default:
        return (W + w + 30) / 2;
    }
}

void CLoginNotify::OnCommand(int id, int code)
{
    // Every button and the system OK command (Enter) end the notice; Escape is not one of them.
    if (!ActsAtThePress(id, code) || id == kIdCancel)
        return;
    // The format joins the two strings, so the page asked for is the jump server followed by
    // "/100/0".
    if (id == kRegister)
        bus_.Post(Msg::JumpUrl, "%s%s", (jumpServer_ + "/100/").c_str(), "0");
    done(1);
}
