/*
 * Tests a view that queues update-window calls made before a real window is attached, replays them
 * in order on Attach, and then passes later calls straight through. A recording window stands in
 * for the real one by logging each call as one line of text. A last test has the second stage
 * start its update with a thread factory that throws, and checks that the failure is marked as
 * done and failed and is shown in a window attached afterwards.
 */
#include "patchwarden/DeferredUpdateView.h"
#include "patchwarden/SecondStageStart.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
/// Records the calls it gets, one text each.
class RecordingUpdateWindow : public hl::IUpdateView
{
public:
    // Each override appends one text, so a test can compare the whole call order as one vector of
    // strings.
    void SetStatusText(const std::string& text) override { calls.push_back("status " + text); }
    void SetCurrentFile(const std::string& name, int number) override
    {
        calls.push_back("file " + name + " " + std::to_string(number));
    }
    void SetFileCount(int total) override { calls.push_back("count " + std::to_string(total)); }
    void SetProgress(double fraction) override { calls.push_back("progress " + std::to_string(fraction)); }
    void ShowFinished() override { calls.push_back("finished"); }
    void StopFakeProgress() override { calls.push_back("stop"); }
    void ShowFull() override { calls.push_back("show"); }
    void Hide() override { calls.push_back("hide"); }
    void End(int result) override { calls.push_back("end " + std::to_string(result)); }
    // Both answers read the public flags, so a test can flip them after attaching and see the view
    // ask the window each time.
    bool Exists() const override { return exists; }
    bool Cancelled() const override { return cancelled; }

    std::vector<std::string> calls;
    bool exists = true;
    bool cancelled = false;
};
} // namespace

TEST(DeferredUpdateViewTest, CallsBeforeTheWindowAreReplayedInOrderThenGoStraightThrough)
{
    hl::DeferredUpdateView view;
    view.Hide();
    view.SetFileCount(2);
    view.ShowFull();
    view.SetCurrentFile("a.txt", 1);
    // With no window attached, the view keeps End's result for EndedBeforeAttach, and Exists and
    // Cancelled answer true and false.
    view.End(2);
    EXPECT_TRUE(view.Exists());
    EXPECT_FALSE(view.Cancelled());
    EXPECT_EQ(view.EndedBeforeAttach(), 2);

    auto window = std::make_shared<RecordingUpdateWindow>();
    view.Attach(window);
    // All five queued calls reach the window in the order they were made, the early End included.
    EXPECT_EQ(window->calls, (std::vector<std::string>{"hide", "count 2", "show", "file a.txt 1", "end 2"}));
    view.SetStatusText("x");
    EXPECT_EQ(window->calls.back(), "status x");
}

TEST(DeferredUpdateViewTest, OnceAttachedTheWindowSaysWhetherItExistsAndWasCancelled)
{
    hl::DeferredUpdateView view;
    auto window = std::make_shared<RecordingUpdateWindow>();
    view.Attach(window);
    window->cancelled = true;
    EXPECT_TRUE(view.Cancelled());
    window->exists = false;
    EXPECT_FALSE(view.Exists());
    view.End(1);
    // Once a window is attached, End goes straight to it and no early result is kept.
    EXPECT_FALSE(view.EndedBeforeAttach().has_value());
}

// The second stage starts its update before the window exists; without a thread for it the window, once it comes,
// says so and shows itself, and the run counts as failed (the pet then starts on the content it has).
TEST(DeferredUpdateViewTest, AnUpdateWithoutAThreadIsToldInTheWindow)
{
    hltest::TempFolder root;
    hl::SecondStageStart start(root.Path(), hl::CommandLine::Parse({}));
    // The factory throws the error std::thread itself throws when no thread can be made, so the
    // test passes only if StartUpdate catches it.
    start.startThread = [](std::function<void()>) -> std::thread
    { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
    start.StartUpdate();
    EXPECT_TRUE(start.WorkerDone());
    EXPECT_TRUE(start.WorkerFailed());
    auto window = std::make_shared<RecordingUpdateWindow>();
    start.View().Attach(window);
    // The window attached later gets the failure status and then show, both replayed from the
    // queue.
    EXPECT_EQ(window->calls, (std::vector<std::string>{"status 无法创建下载任务", "show"}));
}
