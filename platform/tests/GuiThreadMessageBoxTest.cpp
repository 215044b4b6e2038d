#include "platform/qt/GuiThreadMessageBox.h"
#include "testsupport/Wait.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{
/// Records the thread each box was shown on.
class ThreadRecordingBox : public hl::IMessageBox
{
public:
    int show(const std::string& text, const std::string&, unsigned) override
    {
        texts.push_back(text);
        threads.push_back(QThread::currentThread());
        return hl::IDYES;
    }
    std::vector<std::string> texts;
    std::vector<QThread*> threads;
};

class GuiThreadMessageBoxTest : public ::testing::Test
{
protected:
    GuiThreadMessageBoxTest()
    {
        if (!QApplication::instance())
        {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "platform_qt_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv); // lives to the end of the test program
        }
    }
    /// Runs box.show on a worker while the window thread handles its events; the worker's answer.
    static int AskFromWorker(hl::IMessageBox& box, const std::function<void()>& meanwhile = {})
    {
        std::future<int> answer = std::async(std::launch::async, [&box] { return box.show("frage", "c", 0); });
        if (meanwhile)
            meanwhile();
        hltest::WaitRunningEvents([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                  30000);
        return answer.get();
    }
    ThreadRecordingBox inner_;
};

TEST_F(GuiThreadMessageBoxTest, WorkersBoxRunsOnTheWindowThreadAndReturnsItsAnswer)
{
    QObject window;
    hl::GuiThreadMessageBox box(&window, inner_);
    EXPECT_EQ(AskFromWorker(box), hl::IDYES);
    // Asked on the window thread itself, it shows at once.
    EXPECT_EQ(box.show("hier", "c", 0), hl::IDYES);
    ASSERT_EQ(inner_.threads.size(), 2u);
    EXPECT_EQ(inner_.threads[0], QApplication::instance()->thread());
    EXPECT_EQ(inner_.threads[1], QApplication::instance()->thread());
}

TEST_F(GuiThreadMessageBoxTest, CancelOrAGoneWindowEndsTheWaitWithCancel)
{
    {
        // The window thread never gets to the box (no events run) and the work is cancelled.
        std::atomic<bool> cancel{false};
        QObject window;
        hl::GuiThreadMessageBox cancelled(&window, inner_, &cancel);
        std::future<int> answer = std::async(std::launch::async, [&] { return cancelled.show("x", "c", 0); });
        cancel = true;
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(answer.get(), hl::IDCANCEL);
    }

    // The window goes away before the box is shown: the queued box is dropped and the worker gets cancel.
    auto gone = std::make_unique<QObject>();
    hl::GuiThreadMessageBox orphan(gone.get(), inner_);
    EXPECT_EQ(AskFromWorker(orphan, [&] { gone.reset(); }), hl::IDCANCEL);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inner_.texts.empty()) << "no box for a window that is gone";
}
} // namespace
