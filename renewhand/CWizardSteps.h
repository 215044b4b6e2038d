#pragma once
#include "platform/WinTypes.h"

#include <string>
#include <vector>

class CWizardSteps;

/// A page of the wizard: shown for one step, told when it is entered and left.
class CAdvPage
{
public:
    virtual ~CAdvPage() = default;
    virtual void OnEnterStep(CWizardSteps& frame) { (void)frame; }
    virtual void OnLeaveStep(CWizardSteps& frame) { (void)frame; }
    virtual void SetShown(bool shown) = 0;
};

/// What the step machine asks of the window it runs in.
class IWizardView
{
public:
    enum Button
    {
        Cancel = 1000,
        Next = 1001,
        Back = 1002,
        Finish = 1003,
    };
    virtual ~IWizardView() = default;
    virtual void SetButton(Button button, bool enabled, bool shown) = 0;
    /// The frame's icon is set when a middle step shows.
    virtual void SetIcon() = 0;
    /// Ends the dialog with IDOK or IDCANCEL.
    virtual void EndDialog(int result) = 0;
    /// A modal question; returns the button pressed (IDOK ...).
    virtual int Ask(const std::string& text, const std::string& caption, unsigned flags) = 0;
    /// Queues WM_USER + 101 with (step, swallow) for the frame, delivered later by OnStepMessage.
    virtual void PostStepMessage(WPARAM step, LPARAM swallow) = 0;
};

/// The wizard's step machine, free of any toolkit: pages by step number, the buttons each step shows, the
/// frame's messages (WM_USER + 100 finished, WM_USER + 101 switch step) and the closing question.
class CWizardSteps
{
public:
    /// view outlives the steps.
    explicit CWizardSteps(IWizardView& view) : view_(view) {}

    /// Appends a page as step stepCount + 1 and hides it. The page outlives the steps.
    void AddStepPage(CAdvPage& page);
    void ShowStep(unsigned step);
    /// mode 0 first step, 1 a middle one, 2 the last.
    void SetStepButtons(int mode);
    void SetFinishButtons();

    void OnNext();
    void OnFinish();
    void OnCancel();
    /// Escape and WM_CLOSE: closes at once once finished, else asks like Cancel.
    void OnCloseRequest();
    /// WM_USER + 100: the work is done; closing no longer asks.
    LRESULT OnExitRequest();
    /// WM_USER + 101: show a step (limited to the last); a non-zero swallow skips the next switch.
    void OnStepMessage(WPARAM step, LPARAM swallow);

    /// Posts WM_USER + 101 to this frame.
    void PostStepMessage(WPARAM step, LPARAM swallow) { view_.PostStepMessage(step, swallow); }

    unsigned StepCount() const { return static_cast<unsigned>(pages_.size()); }
    unsigned StepCounter() const { return stepCounter_; }
    /// The step shown last; 0 before the first.
    unsigned CurrentStep() const { return currentStep_; }
    bool Finished() const { return finished_; }
    bool SwallowNextSwitch() const { return swallowNextSwitch_; }
    IWizardView& View() { return view_; }

private:
    void AskToCancel();

    IWizardView& view_;
    std::vector<CAdvPage*> pages_;
    unsigned stepCounter_ = 0;
    unsigned currentStep_ = 0;
    bool finished_ = false;
    bool swallowNextSwitch_ = false;
};
