#include "patchwarden/gui/UpdateWindow.h"

#include "patchwarden/tests/QtTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace
{
/// Notes that a window was shown, however briefly.
class ShowWatch : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        shown = shown || event->type() == QEvent::Show;
        return false;
    }
    bool shown = false;
};

class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { App(); }
    hl::LcgRandom random_;
};
} // namespace

TEST_F(UpdateWindowTest, WorkerDrivesTheWindowFromItsThreadAndEndsIt)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1700000000}; });
    ShowWatch watch;
    window.installEventFilter(&watch);
    const int result = window.RunModal(
        [](hl::IUpdateView& view)
        {
            view.SetFileCount(5);
            view.StopFakeProgress();
            view.ShowFull();
            view.SetCurrentFile("luascripts/DogEvents.lua", 2);
            view.SetProgress(0.4);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            view.End(2);
        });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(watch.shown);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.StatusText(), QStringLiteral("luascripts/DogEvents.lua"));
    EXPECT_EQ(window.CountText(), QStringLiteral("2 of 5"));
    EXPECT_EQ(window.ProgressValue(), 40);
}

TEST_F(UpdateWindowTest, EnterEndsWithOneAndCancelsTheWorker)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    std::atomic<bool> sawCancel{false};
    QTimer::singleShot(50, &window,
                       [&]
                       {
                           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(&window, &enter);
                       });
    EXPECT_EQ(window.RunModal(
                  [&](hl::IUpdateView& view)
                  {
                      for (int i = 0; i < 200 && !view.Cancelled(); ++i)
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      sawCancel = view.Cancelled();
                  }),
              1);
    for (int i = 0; i < 200 && !sawCancel; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(sawCancel);
}

TEST_F(UpdateWindowTest, ClosingTheWindowEndsWithTwoAndTheWorkerSeesItGone)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    hl::IUpdateView* view = &window.View();
    QTimer::singleShot(30, &window, [&] { window.close(); });
    EXPECT_EQ(window.RunModal([](hl::IUpdateView&) {}), 2);
    EXPECT_FALSE(view->Exists());
    EXPECT_FALSE(view->Cancelled());
}

TEST_F(UpdateWindowTest, FakeProgressMovesUntilTheFileCountIsKnown)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1700000000}; });
    // At least one tick of 3 to 12 hundredths.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ProgressValue() >= 3; }, 30000)) << window.ProgressValue();
    window.StopFakeProgress();
    window.SetProgress(0);
    // A timer of the fake progress's period, started after the stop, comes after any tick still due.
    bool periodOver = false;
    QTimer::singleShot(450, &window, [&] { periodOver = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return periodOver; }, 30000));
    EXPECT_EQ(window.ProgressValue(), 0);
}

TEST_F(UpdateWindowTest, ScreenshotOfTheDownloadingWindow)
{
    const char* folder = std::getenv("HL_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "set HL_SCREENSHOT_DIR to write the picture";
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    window.StopFakeProgress();
    window.SetFileCount(7);
    window.SetCurrentFile(QStringLiteral("particle/Halo.particle"), 3);
    window.SetStatusText(QStringLiteral("正在下载... particle/Halo.particle"));
    window.SetProgress(3.0 / 7);
    window.ShowFull();
    QTest::qWait(50);
    EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + "/patchwarden-update.png"));
}
