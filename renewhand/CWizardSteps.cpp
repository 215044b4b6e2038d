/*
 * Drives the wizard's steps. Pages are registered in order, and ShowStep hides every other page,
 * shows the chosen one and sets the Back, Next, Finish and Cancel buttons for its position. The
 * frame's Next, Finish, Cancel, close and step messages are all routed through this class. Step
 * numbers start at 1, and 0 means nothing is shown. A step message with a non-zero swallow makes
 * the following ShowStep call do nothing, and Cancel and close keep asking until the exit request
 * marks the work finished.
 */
#include "renewhand/CWizardSteps.h"

#include "platform/MessageBox.h"

#include <algorithm>

void CWizardSteps::AddStepPage(CAdvPage& page)
{
    page.SetShown(false);
    pages_.push_back(&page);
}

void CWizardSteps::ShowStep(unsigned step)
{
    // Consumes the flag set by OnStepMessage, so the whole switch is dropped once, including
    // leaving the current page.
    if (swallowNextSwitch_)
    {
        swallowNextSwitch_ = false;
        return;
    }
    // The page being left is told before any page is hidden, so its OnLeaveStep may post another
    // step message.
    if (currentStep_ != 0)
        pages_[currentStep_ - 1]->OnLeaveStep(*this);

    const unsigned count = StepCount();
    for (unsigned i = 0; i < count; ++i)
    {
        // Hides every page but the target; with step 0 or a step beyond count, all pages end up
        // hidden and currentStep_ falls to 0.
        if (i + 1 != step)
            pages_[i]->SetShown(false);
    }
    if (step < 1 || step > count)
    {
        currentStep_ = 0;
        return;
    }
    pages_[step - 1]->SetShown(true);
    currentStep_ = step;
    CAdvPage& current = *pages_[currentStep_ - 1];
    // The button mode follows the position: with 5 pages, step 5 gives mode 2 (no Next), steps 2
    // to 4 give mode 1 and step 1 gives mode 0. Only the first and last steps reset stepCounter_,
    // so a middle step reached by message leaves the counter alone.
    if (step >= count)
    {
        stepCounter_ = count;
        SetStepButtons(2);
        // The buttons are set before the page is entered, so the page's OnEnterStep can replace
        // them, for example with SetFinishButtons.
        current.OnEnterStep(*this);
    }
    else if (step > 1)
    {
        SetStepButtons(1);
        current.OnEnterStep(*this);
        view_.SetIcon();
    }
    else
    {
        stepCounter_ = 1;
        SetStepButtons(0);
        current.OnEnterStep(*this);
    }
}

void CWizardSteps::SetStepButtons(int mode)
{
    view_.SetButton(IWizardView::Cancel, true, true);
    // Back is enabled after the first step but never shown; Next is disabled and hidden on the
    // last step; Finish stays hidden in every mode.
    view_.SetButton(IWizardView::Back, mode != 0, false);
    view_.SetButton(IWizardView::Next, mode != 2, mode != 2);
    view_.SetButton(IWizardView::Finish, false, false);
}

void CWizardSteps::SetFinishButtons()
{
    view_.SetButton(IWizardView::Cancel, false, false);
    view_.SetButton(IWizardView::Back, true, false);
    view_.SetButton(IWizardView::Finish, true, true);
    view_.SetButton(IWizardView::Next, false, false);
}

void CWizardSteps::OnNext()
{
    // Advances the counter, not currentStep_: after a message jumped from step 2 to step 4, the
    // counter is still 2, so Next shows step 3.
    ++stepCounter_;
    ShowStep(stepCounter_);
}

void CWizardSteps::OnFinish()
{
    view_.EndDialog(hl::IDOK);
}

void CWizardSteps::OnCancel()
{
    AskToCancel();
}

void CWizardSteps::OnCloseRequest()
{
    if (finished_)
        view_.EndDialog(hl::IDCANCEL);
    else
        AskToCancel();
}

LRESULT CWizardSteps::OnExitRequest()
{
    finished_ = true;
    return 0;
}

void CWizardSteps::OnStepMessage(WPARAM step, LPARAM swallow)
{
    // Clamps to the page count, so 9 with five pages shows step 5; 0 still passes through and
    // hides all pages.
    unsigned target = static_cast<unsigned>(std::min<WPARAM>(step, StepCount()));
    ShowStep(target);
    // The flag is set after the switch, so it swallows the next ShowStep rather than this one.
    if (swallow != 0)
        swallowNextSwitch_ = true;
}

void CWizardSteps::AskToCancel()
{
    // Only an OK answer ends the dialog, with IDCANCEL; any other answer leaves the wizard open.
    if (view_.Ask("你确定要取消吗？", "在线更新", hl::MB_OKCANCEL | hl::MB_ICONQUESTION) == hl::IDOK)
        view_.EndDialog(hl::IDCANCEL);
}
