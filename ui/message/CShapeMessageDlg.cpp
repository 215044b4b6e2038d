/*
 * The shaped message window puts one guide text in a bubble above the pet. The constructor draws
 * the bubble picture, makes it the skin, and cuts the window's mask from it with ShapeRegion. It
 * then adds the OK button and an empty area for the page view. ShowHtmlMessage wraps the text with
 * ShapeMessagePage and keeps it. The page view is created only on the first message and only if
 * BrowserModule can make one. A non-spontaneous hide drops the page view again, so the next
 * message builds a new one. OK and Enter both go through Close, which tells the guide first and
 * then hides the window.
 */
#include "ui/message/CShapeMessageDlg.h"

#include "ui/browser/BrowserModule.h"
#include "ui/message/ShapeMessageArt.h"
#include "ui/message/ShapeMessagePage.h"
#include "ui/message/ShapeRegion.h"
#include "skin/CDialogImages.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
// Slot in CDialogImages' first array that holds the OK button's artwork.
constexpr int kOkStrip = 3;
// Where the page view sits inside the bubble: x 28, y 53, 166 by 62.
const QRect kBrowserRect(28, 53, 166, 62);
const QPoint kOkPos(88, 118);
} // namespace

CShapeMessageDlg::CShapeMessageDlg(Context context, QWidget* parent)
    : CSkinDialog(parent), context_(std::move(context)), browserArea_(new QWidget(this))
{
    CDialogImages& art = CDialogImages::Instance();
    // Loads the images before FirstStrip is read for the OK button below.
    art.Load();
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    // Shown without activation, the window does not take keyboard focus from the application the
    // user is in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QImage picture = ShapeMessageArt::Background();
    background_ = QPixmap::fromImage(picture);
    SetUpSkin(&background_, 1);
    // The window is what the artwork draws: the white around the bubble is cut away.
    setMask(ShapeRegion::FromArtwork(picture, size()));
    SetControlColour(QColor(253, 238, 166));
    browserArea_->setObjectName(QStringLiteral("control%1").arg(kBrowser));
    browserArea_->setGeometry(kBrowserRect);
    // The layout has no margins, so the pane added later fills the whole browser area.
    auto* layout = new QVBoxLayout(browserArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    AddButton(kOk, art.FirstStrip(kOkStrip), kOkPos, QStringLiteral("确定"));
    CentreOverParent();
}

CShapeMessageDlg::~CShapeMessageDlg() = default;

// The page text is stored before any pane exists, so PageText() holds the page even when no web
// engine can be loaded.
void CShapeMessageDlg::ShowHtmlMessage(const std::string& body)
{
    pageText_ = ShapeMessagePage::Build(body);
    // Created only on the first message, or again after a hide has reset it. If the module yields
    // no pane, the message stops here with only its text kept.
    if (!pane_)
    {
        pane_ = BrowserModule::CreatePane(browserArea_, context_.browser);
        if (pane_)
            browserArea_->layout()->addWidget(pane_->Widget());
    }
    if (!pane_)
        return;
    // The guide's texts are the pet server's: they speak with the jump-link server's voice.
    pane_->SetHtml(QString::fromStdString(pageText_), context_.browser.jumpServer);
    // Without force this moves the window only while it is visible; a hidden window is placed by
    // ShowAbovePet.
    PlaceAbovePet(false);
}

// Placing the window with force before showing it means it first appears above the pet and not at
// its centred spot.
void CShapeMessageDlg::ShowAbovePet()
{
    PlaceAbovePet(true);
    ShowWithoutActivating();
    raise();
}

// The context's desktop wins. Without a primary screen, the rectangle comes from an empty QRect.
ScreenRect CShapeMessageDlg::Desktop() const
{
    if (context_.desktop)
        return context_.desktop();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->geometry() : QRect();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// False with no pet window, and also false when not forced while hidden. In the test, a pet at
// 400..650 by 300..650 puts the 211 by 154 window at 419, 236, so its bottom lies 90 px below the
// pet's top.
bool CShapeMessageDlg::PlaceAbovePet(bool force)
{
    if ((!force && !isVisible()) || !context_.petWindow)
        return false;
    const ScreenRect r = TipGeometry::AbovePet(context_.petWindow(), width(), height(), Desktop());
    move(r.left, r.top);
    return true;
}

// The guide's callback runs before hide(). That hide is not spontaneous, so hideEvent then drops
// the page view.
void CShapeMessageDlg::Close()
{
    if (context_.closed)
        context_.closed();
    hide();
}

void CShapeMessageDlg::OnCommand(int id, int code)
{
    // Once per click: the guide counts one closing.
    if (id == kOk && code == kClicked)
        Close();
}

// Return and Enter close the window the way OK does. Escape is swallowed. Every other key goes to
// the base dialog.
void CShapeMessageDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Close();
        break;
    case Qt::Key_Escape:
        // Hiding the message without telling the guide would leave a waiting step stuck.
        break;
    default:
        CSkinDialog::keyPressEvent(event);
        return;
    }
    // Accepting the event keeps the handled keys, Escape included, from being acted on again.
    event->accept();
}

void CShapeMessageDlg::hideEvent(QHideEvent* event)
{
    // Minimised or unmapped by the desktop, the page stays.
    if (!event->spontaneous())
        pane_.reset();
    CSkinDialog::hideEvent(event);
}
