/*
 * Builds the wizard frame: a skinned 480 by 352 dialog with four buttons along the bottom and five
 * pages stacked in one rectangle, which the step machine shows one at a time. Button clicks,
 * Escape and window closes all go to CWizardSteps, which answers through the IWizardView methods
 * here. A close only goes through once EndDialog has set ending_.
 */
#include "renewhand/ui/CRenewhandDlg.h"

#include "renewhand/ui/CStep1.h"
#include "renewhand/ui/CStep2.h"
#include "renewhand/ui/CStep3.h"
#include "renewhand/ui/CStep4.h"
#include "renewhand/ui/CStep5.h"

#include "platform/Services.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinArtwork.h"

#include <QCloseEvent>

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 352;
// Under the skin's title band and inside its rim; the buttons stand on the paper below.
const QRect kPageRect(2, 31, kWidth - 4, 272);
// 317, which leaves 35 pixels at the bottom for the buttons.
constexpr int kButtonTop = kHeight - 35;

enum ControlId
{
    kCancelId = 1000,
    kNextId = 1001,
    kBackId = 1002,
    kFinishId = 1003,
};
} // namespace

CRenewhandDlg::CRenewhandDlg(RenewhandSettings settings, QWidget* parent)
    : CSkinDialog(parent), settings_(std::move(settings)), steps_(*this)
{
    listIndex = settings_.listIndex;
    background_ = SkinArtwork::Background(QSize(kWidth, kHeight), SkinArtwork::Scene::Plain);
    SetUpSkin(&background_, 0);
    // Started from the client's settings, it comes up above the pet and above the settings dialog.
    StayAbovePetOnScreen();

    CDialogImages& images = CDialogImages::Instance();
    images.Load();
    const CImageStrip* strip = images.FirstStrip(CDialogImages::kTextButton);
    // Buttons are placed from the right edge, one frame width plus 8 apart. With no strip the step
    // is 70, putting Back at 258, Next and Finish together at 328, and Cancel at 398.
    const int step = strip ? strip->FrameSize().width() + 8 : 70;
    back_ = AddButton(kBackId, strip, QPoint(kWidth - 12 - 3 * step, kButtonTop), "上一步");
    next_ = AddButton(kNextId, strip, QPoint(kWidth - 12 - 2 * step, kButtonTop), "下一步");
    finish_ = AddButton(kFinishId, strip, QPoint(kWidth - 12 - 2 * step, kButtonTop), "完成");
    cancel_ = AddButton(kCancelId, strip, QPoint(kWidth - 12 - step, kButtonTop), "取消");
    back_->hide();

    // Page order fixes the step numbers: Page(n) returns pages_[n - 1], and CStep2 reaches CStep4
    // as page 4.
    pages_ = {new CStep1(this), new CStep2(*this), new CStep3(*this), new CStep4(this), new CStep5(*this)};
    for (CStepPage* page : pages_)
    {
        page->setGeometry(kPageRect);
        steps_.AddStepPage(*page);
    }
    steps_.ShowStep(1);
}

void CRenewhandDlg::OnCommand(int id, int code)
{
    if (code != kClicked)
        return;
    // Back has no case here, so its clicks are ignored by this handler.
    switch (id)
    {
    case kNextId:
        return steps_.OnNext();
    case kFinishId:
        return steps_.OnFinish();
    case kCancelId:
        return steps_.OnCancel();
    case kIdCancel: // Escape: the same question as Cancel until the work is finished
        return steps_.OnCloseRequest();
    }
}

CRenewhandDlg::~CRenewhandDlg() = default;

void CRenewhandDlg::SetButton(Button button, bool enabled, bool shown)
{
    if (CPetBitmapButton* b = ButtonOf(button))
    {
        b->setEnabled(enabled);
        b->setVisible(shown);
    }
}

CPetBitmapButton* CRenewhandDlg::ButtonOf(Button button)
{
    switch (button)
    {
    case Cancel:
        return cancel_;
    case Next:
        return next_;
    case Back:
        return back_;
    case Finish:
        return finish_;
    }
    return nullptr;
}

void CRenewhandDlg::EndDialog(int result)
{
    ending_ = true;
    // IDOK maps to Accepted; every other result maps to Rejected.
    done(result == hl::IDOK ? QDialog::Accepted : QDialog::Rejected);
}

int CRenewhandDlg::Ask(const std::string& text, const std::string& caption, unsigned flags)
{
    // Asks through the current services' message box, so a replacement installed by a page is the
    // one used.
    return hl::Services::current().messageBox->show(text, caption, flags);
}

void CRenewhandDlg::PostStepMessage(WPARAM step, LPARAM swallow)
{
    // Queued, so the step machine handles the message on a later pass of the event loop rather
    // than inside the caller.
    QMetaObject::invokeMethod(
        this, [this, step, swallow] { steps_.OnStepMessage(step, swallow); }, Qt::QueuedConnection);
}

void CRenewhandDlg::ExitAndClose()
{
    steps_.OnExitRequest();
    steps_.OnCloseRequest();
}

void CRenewhandDlg::reject()
{
    // Escape: the same question as Cancel until the work is finished.
    steps_.OnCloseRequest();
}

void CRenewhandDlg::closeEvent(QCloseEvent* event)
{
    // Only a close begun by EndDialog goes through. Any other close is refused and handed to the
    // step machine, which may end the dialog itself.
    if (ending_)
    {
        CSkinDialog::closeEvent(event);
        return;
    }
    event->ignore();
    steps_.OnCloseRequest();
}
