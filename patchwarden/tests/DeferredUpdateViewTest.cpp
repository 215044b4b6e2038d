#include "patchwarden/DeferredUpdateView.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// Records the calls it gets, one text each.
class RecordingUpdateWindow : public hl::IUpdateView
{
public:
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
    view.End(2);
    EXPECT_TRUE(view.Exists());
    EXPECT_FALSE(view.Cancelled());
    EXPECT_EQ(view.EndedBeforeAttach(), 2);

    auto window = std::make_shared<RecordingUpdateWindow>();
    view.Attach(window);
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
    EXPECT_FALSE(view.EndedBeforeAttach().has_value());
}
