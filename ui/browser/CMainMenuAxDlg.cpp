#include "ui/browser/CMainMenuAxDlg.h"

#include "skin/CDialogImages.h"
#include "ui/browser/BrowserModule.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace
{
constexpr int kBackgroundSlot = 4;
}

CMainMenuAxDlg::CMainMenuAxDlg(BrowserPaneConfig config, QWidget* parent)
    : CSkinDialog(parent), config_(std::move(config)), browserArea_(new QWidget(this))
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    setWindowTitle(QStringLiteral("翻滚仔-菜单"));
    SetUpSkin(art.Background(kBackgroundSlot), 1);
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), {327, 6}, QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), {350, 6}, QString(), -1);
    browserArea_->setObjectName(QStringLiteral("control%1").arg(kBrowser));
    browserArea_->setGeometry(7, 31, 396, 252);
    auto* layout = new QVBoxLayout(browserArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made without an owner: centred on the screen once, and where the user leaves it after that.
    CentreOverParent();
}

CMainMenuAxDlg::~CMainMenuAxDlg() = default;

bool CMainMenuAxDlg::EnsurePane()
{
    if (!pane_)
    {
        pane_ = BrowserModule::CreatePane(browserArea_, config_);
        if (pane_)
            browserArea_->layout()->addWidget(pane_->Widget());
    }
    return pane_ != nullptr;
}

void CMainMenuAxDlg::Navigate(const QString& url, bool toFront)
{
    if (EnsurePane())
        pane_->Navigate(QUrl::fromUserInput(url));
    if (toFront)
        BringToFront();
}

void CMainMenuAxDlg::BringToFront()
{
    showNormal();
    raise();
    activateWindow();
}

void CMainMenuAxDlg::OnCommand(int id, int code)
{
    if (code != kClicked)
        return;
    if (id == kClose)
        Close();
    else if (id == kMinimise)
        showMinimized();
}

void CMainMenuAxDlg::Close()
{
    // Closing a guide task's page gives the task up, so the user is asked first.
    if (guide_.pageOpen && guide_.pageOpen())
    {
        if (!guide_.confirm || !guide_.confirm(kLeaveTaskText))
            return;
        if (guide_.stop)
            guide_.stop();
    }
    hide();
}

void CMainMenuAxDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape put the menu away; the page keeps its place for the next time. While the guide runs the
    // menu stays, whatever the answer to its question.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        if (guide_.running && guide_.running())
        {
            if (guide_.confirm)
                guide_.confirm(kKeepLearningText);
        }
        else
            hide();
        return;
    }
    CSkinDialog::keyPressEvent(event);
}

void CMainMenuAxDlg::hideEvent(QHideEvent* event)
{
    // Minimised or unmapped by the desktop, the page stays.
    if (!event->spontaneous())
        pane_.reset();
    CSkinDialog::hideEvent(event);
}
