/*
 * Tests CWizardSteps with a recording view and five recording pages, delivering posted step
 * messages by hand through Pump. The tests cover the first step's buttons and the no-update path
 * to a Finish-only page. They also cover the update path, where leaving step 3 posts a swallowed
 * jump to step 5, the clamping of a step beyond the last, and the cancel question before and after
 * the exit request. The fixture builds all five pages and shows step 1 before every test.
 */
#include "renewhand/CWizardSteps.h"

#include "platform/MessageBox.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace
{
/// The window around the step machine: button states, questions, the dialog's end and the posted messages.
class RecordingView : public IWizardView
{
public:
    // Keeps only the last state of each button, as the pair (enabled, shown).
    void SetButton(Button b, bool enabled, bool shown) override { buttons[b] = {enabled, shown}; }
    void SetIcon() override { ++icons; }
    void EndDialog(int result) override { ended.push_back(result); }
    int Ask(const std::string& text, const std::string& caption, unsigned flags) override
    {
        asked.push_back(text + "|" + caption + "|" + std::to_string(flags));
        return answer;
    }
    void PostStepMessage(WPARAM step, LPARAM swallow) override { posted.emplace_back(step, swallow); }

    std::map<Button, std::pair<bool, bool>> buttons;
    int icons = 0;
    std::vector<int> ended;
    std::vector<std::string> asked;
    // Defaults to IDCANCEL, so a question keeps the wizard open unless a test sets IDOK.
    int answer = hl::IDCANCEL;
    std::deque<std::pair<WPARAM, LPARAM>> posted;
};

/// A page recording its life; step 3 leaves by posting the jump to step 5 with swallow, as the update page does,
/// and step 4 shows only the Finish button, as the no-update page does.
class RecordingPage : public CAdvPage
{
public:
    RecordingPage(int step, std::vector<std::string>& log) : step_(step), log_(log) {}
    void OnEnterStep(CWizardSteps& frame) override
    {
        log_.push_back("enter " + std::to_string(step_));
        if (step_ == 4)
            frame.SetFinishButtons();
    }
    void OnLeaveStep(CWizardSteps& frame) override
    {
        log_.push_back("leave " + std::to_string(step_));
        // Every departure from step 3 posts the jump, even the departure caused by the jump
        // itself, so each one queues one more message.
        if (step_ == 3)
            frame.PostStepMessage(5, 1);
    }
    void SetShown(bool s) override { shown = s; }
    // Starts true so a test can see that AddStepPage hides each page.
    bool shown = true;

private:
    int step_;
    std::vector<std::string>& log_;
};

class CWizardStepsTest : public ::testing::Test
{
protected:
    CWizardStepsTest()
    {
        for (int i = 0; i < 5; ++i)
        {
            pages_.push_back(std::make_unique<RecordingPage>(i + 1, log_));
            steps_.AddStepPage(*pages_.back());
        }
        // Step 1 is shown up front, so each test starts with step 1 current and stepCounter_ at 1.
        steps_.ShowStep(1);
    }
    /// Delivers the posted WM_USER + 101 messages, as the frame's message loop does.
    void Pump()
    {
        // Keeps delivering until the queue is empty, including messages posted during delivery, as
        // leaving step 3 does.
        while (!view_.posted.empty())
        {
            const auto [step, swallow] = view_.posted.front();
            view_.posted.pop_front();
            steps_.OnStepMessage(step, swallow);
        }
    }
    std::pair<bool, bool> Button(IWizardView::Button b) { return view_.buttons[b]; }

    RecordingView view_;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<RecordingPage>> pages_;
    // Declared after view_, so the view already exists when the steps take a reference to it.
    CWizardSteps steps_{view_};
};

TEST_F(CWizardStepsTest, FirstStepShowsNextAndCancelButNeverBack)
{
    EXPECT_EQ(steps_.StepCount(), 5u);
    EXPECT_EQ(steps_.CurrentStep(), 1u);
    EXPECT_TRUE(pages_[0]->shown);
    EXPECT_FALSE(pages_[1]->shown);
    EXPECT_EQ(Button(IWizardView::Next), std::make_pair(true, true));
    EXPECT_EQ(Button(IWizardView::Cancel), std::make_pair(true, true));
    EXPECT_EQ(Button(IWizardView::Back), std::make_pair(false, false));
    EXPECT_EQ(Button(IWizardView::Finish), std::make_pair(false, false));
}

TEST_F(CWizardStepsTest, NoUpdateLeadsToFinishOnly)
{
    // The counter rises from 1 to 2, a middle step, so the icon is set once.
    steps_.OnNext(); // checking
    EXPECT_EQ(steps_.CurrentStep(), 2u);
    EXPECT_EQ(view_.icons, 1);
    view_.posted.emplace_back(4, 0); // the check found nothing
    Pump();
    EXPECT_EQ(steps_.CurrentStep(), 4u);
    // The jump to 4 came by message, so the counter stays 2; step 4 is not the last of five, so
    // mode 1 was set and then replaced by the page's SetFinishButtons.
    EXPECT_EQ(steps_.StepCounter(), 2u);
    EXPECT_EQ(Button(IWizardView::Finish), std::make_pair(true, true));
    EXPECT_EQ(Button(IWizardView::Next), std::make_pair(false, false));
    EXPECT_EQ(Button(IWizardView::Cancel), std::make_pair(false, false));
    // SetFinishButtons enables Back but keeps it hidden.
    EXPECT_EQ(Button(IWizardView::Back).second, false);
    steps_.OnFinish();
    EXPECT_EQ(view_.ended, std::vector<int>{hl::IDOK});
}

TEST_F(CWizardStepsTest, NextOnTheUpdateStepGoesStraightToTheDownloadAndSwallowsTheEcho)
{
    steps_.OnNext();
    view_.posted.emplace_back(3, 0); // the check found an update
    Pump();
    ASSERT_EQ(steps_.CurrentStep(), 3u);
    EXPECT_EQ(steps_.StepCounter(), 2u) << "a switch by message leaves the counter alone";
    log_.clear();

    // The counter goes from 2 to 3, the step already shown, so step 3 is left (posting 5 with
    // swallow 1) and entered again.
    steps_.OnNext(); // shows step 3 again; leaving it posted the jump
    EXPECT_EQ(steps_.CurrentStep(), 3u);
    ASSERT_EQ(view_.posted.size(), 1u);

    // The jump: step 3 is left once more (posting again), step 5 shows, and the echo is swallowed.
    steps_.OnStepMessage(5, 1);
    EXPECT_EQ(steps_.CurrentStep(), 5u);
    EXPECT_TRUE(steps_.SwallowNextSwitch());
    ASSERT_EQ(view_.posted.size(), 2u);
    view_.posted.pop_front();
    // The second jump meets the flag, so ShowStep returns without a change; OnStepMessage then
    // sets the flag again because swallow is 1.
    Pump();
    EXPECT_EQ(steps_.CurrentStep(), 5u);
    EXPECT_TRUE(steps_.SwallowNextSwitch()) << "the swallowed message sets the flag again";
    EXPECT_EQ(log_, (std::vector<std::string>{"leave 3", "enter 3", "leave 3", "enter 5"}));
    EXPECT_TRUE(pages_[4]->shown);
    EXPECT_FALSE(pages_[2]->shown);
    EXPECT_EQ(Button(IWizardView::Next), std::make_pair(false, false)) << "the last step offers no Next";
    // Reaching the last step sets the counter to the page count.
    EXPECT_EQ(steps_.StepCounter(), 5u);
}

TEST_F(CWizardStepsTest, AStepBeyondTheLastShowsTheLast)
{
    // 9 is clamped to the five pages, so step 5 shows.
    steps_.OnStepMessage(9, 0);
    EXPECT_EQ(steps_.CurrentStep(), 5u);
}

TEST_F(CWizardStepsTest, CancelAndCloseAskUntilTheWorkIsFinished)
{
    // Before the exit request, both close and cancel ask, and the view's default IDCANCEL answer
    // ends nothing.
    steps_.OnCloseRequest();
    steps_.OnCancel();
    ASSERT_EQ(view_.asked.size(), 2u);
    EXPECT_EQ(view_.asked[0], "你确定要取消吗？|在线更新|" + std::to_string(hl::MB_OKCANCEL | hl::MB_ICONQUESTION));
    EXPECT_TRUE(view_.ended.empty()) << "Cancel in the question keeps the wizard open";

    view_.answer = hl::IDOK;
    steps_.OnCancel();
    EXPECT_EQ(view_.ended, std::vector<int>{hl::IDCANCEL});

    view_.ended.clear();
    // After the exit request, closing ends the dialog with IDCANCEL without a new question, so the
    // count stays at the three asked so far.
    EXPECT_EQ(steps_.OnExitRequest(), 0);
    steps_.OnCloseRequest();
    EXPECT_EQ(view_.asked.size(), 3u) << "no question once finished";
    EXPECT_EQ(view_.ended, std::vector<int>{hl::IDCANCEL});
}
} // namespace
