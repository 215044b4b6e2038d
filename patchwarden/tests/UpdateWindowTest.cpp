/*
 * Exercises the update window through RunModal: each test builds a window from a random source and
 * a callable returning a fixed number, then drives it through a worker lambda, key events, timers
 * or mouse clicks. It checks the code RunModal returns, the labels and the progress value. The
 * worker gets the window as an IUpdateView and is started through startThread. Return, Enter and a
 * throwing startThread followed by Return end with 1; Escape, the close button and a
 * window-manager close end with 2. Tests that click links install a RecordingUrlOpener through
 * ScopedServices, so each URL is recorded rather than opened.
 */
#include "patchwarden/gui/UpdateWindow.h"

#include "patchwarden/tests/QtTestApp.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/CPetHyperLink.h"
#include "skin/SkinStyle.h"
#include "testsupport/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <system_error>
#include <thread>

namespace
{
/// Notes that a window was shown, however briefly.
class ShowWatch : public QObject
{
public:
    // Returns false so every event still reaches the window; the flag stays true once set, so a
    // show later undone by a hide still counts.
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
    // App() runs before each test, so the application object exists before any widget is built.
    void SetUp() override { App(); }
    // Each window takes this by reference, so the fixture member must outlive the window, which it
    // does.
    hl::LcgRandom random_;
};
} // namespace

TEST_F(UpdateWindowTest, WorkerDrivesTheWindowFromItsThreadAndEndsIt)
{
    // The lambda returns a constant, so whatever the window derives from it is the same on every
    // run.
    hl::UpdateWindow window(random_, [] { return std::int64_t{1700000000}; });
    ShowWatch watch;
    // Installed before RunModal, because by the time RunModal returns the window is hidden again
    // and only the Show event proves it appeared.
    window.installEventFilter(&watch);
    const int result = window.RunModal(
        [](hl::IUpdateView& view)
        {
            // These calls come from the worker's thread, not the GUI thread; the checks after
            // RunModal show that the window applied every one of them.
            view.SetFileCount(5);
            view.StopFakeProgress();
            view.ShowFull();
            view.SetCurrentFile("luascripts/DogEvents.lua", 2);
            // Progress is a fraction; ProgressValue reports it on a 0 to 100 scale, so 0.4 reads
            // back as 40.
            view.SetProgress(0.4);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The code passed to End becomes RunModal's result.
            view.End(2);
        });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(watch.shown);
    EXPECT_FALSE(window.isVisible());
    // SetCurrentFile puts the file name in the status text and builds the count from index and
    // total: 2 and 5 give "2 of 5".
    EXPECT_EQ(window.StatusText(), QStringLiteral("luascripts/DogEvents.lua"));
    EXPECT_EQ(window.CountText(), QStringLiteral("2 of 5"));
    EXPECT_EQ(window.ProgressValue(), 40);
}

namespace
{
// One key and the code RunModal must return when that key is pressed.
struct KeyCase
{
    Qt::Key key;
    int result;
};

class UpdateWindowKeyTest : public UpdateWindowTest, public ::testing::WithParamInterface<KeyCase>
{
};
} // namespace

// Enter gives up the update and lets the caller start the client; Escape gives it up as the close button does.
TEST_P(UpdateWindowKeyTest, KeyEndsTheWindowAndCancelsTheWorker)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    // Atomic because the worker's thread writes it while the test thread reads it.
    std::atomic<bool> sawCancel{false};
    // The key is sent 50 ms into the modal loop, on the GUI thread, while the worker is still
    // waiting.
    QTimer::singleShot(50, &window,
                       [&]
                       {
                           QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier);
                           QApplication::sendEvent(&window, &press);
                       });
    EXPECT_EQ(window.RunModal(
                  [&](hl::IUpdateView& view)
                  {
                      // Waits for the key to raise the cancel flag, with a time limit so a window
                      // that never cancels still lets the test finish.
                      hltest::WaitFor([&] { return view.Cancelled(); }, 1000, 5);
                      sawCancel = view.Cancelled();
                  }),
              GetParam().result);
    // RunModal can return before the worker has stored what it saw, so this waits as well.
    EXPECT_TRUE(hltest::WaitFor([&] { return sawCancel.load(); }, 1000, 5));
}

// Return and keypad Enter both give 1; Escape gives 2.
INSTANTIATE_TEST_SUITE_P(Keys, UpdateWindowKeyTest,
                         ::testing::Values(KeyCase{Qt::Key_Return, 1}, KeyCase{Qt::Key_Enter, 1},
                                           KeyCase{Qt::Key_Escape, 2}));

TEST_F(UpdateWindowTest, TheFileCountReplacesTheSlowUpdateLinksText)
{
    hl::RecordingUrlOpener urls;
    hl::Services services;
    services.urls = &urls;
    hl::ScopedServices scoped(services);
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    window.SetFileCount(7);
    window.SetCurrentFile(QStringLiteral("particle/Halo.particle"), 3);
    // Found by the page it opens, a URL containing "/2000/", because its text is now the count.
    CPetHyperLink* slow = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (auto* link = dynamic_cast<CPetHyperLink*>(label))
        {
            EXPECT_NE(link->text(), QStringLiteral("升级速度慢请点这里")) << "the count took its place";
            // Cleared before each click, so back() can only be this link's URL.
            urls.urls.clear();
            QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
            if (!urls.urls.empty() && urls.urls.back().find("/2000/") != std::string::npos)
                slow = link;
        }
    ASSERT_NE(slow, nullptr) << "the slow-update link still opens its page";
    EXPECT_EQ(slow->text(), QStringLiteral("3 of 7"));
    // At least as wide as its size hint, so "3 of 7" is not cut off.
    EXPECT_GE(slow->width(), slow->sizeHint().width()) << "the whole count shows";
    // No other label shows a count.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label != slow)
            EXPECT_NE(label->text(), QStringLiteral("3 of 7"));
}

TEST_F(UpdateWindowTest, WithoutAThreadForTheWorkerItSaysSoAndWaitsForTheUser)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    // Throws resource_unavailable_try_again, the error std::thread raises when no thread can be
    // made.
    window.startThread = [](std::function<void()>) -> std::thread
    { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
    bool ran = false;
    // 100 ms in, the window is checked while the modal loop is running, then Return ends it.
    QTimer::singleShot(100, &window,
                       [&]
                       {
                           EXPECT_TRUE(window.isVisible()) << "the user sees why nothing happens";
                           EXPECT_EQ(window.StatusText(), QStringLiteral("无法创建下载任务"));
                           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(&window, &enter);
                       });
    // Return gives 1, and the worker lambda never runs because no thread was made for it.
    EXPECT_EQ(window.RunModal([&](hl::IUpdateView&) { ran = true; }), 1);
    EXPECT_FALSE(ran);
}

// Closed by the window manager, the window ends with 2 and leaves the worker running: it sees the window gone, not
// cancelled, and finishes its downloads unseen.
TEST_F(UpdateWindowTest, ClosingTheWindowEndsWithTwoAndTheWorkerSeesItGone)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    // Taken before the run so it can still be queried after the window has ended.
    hl::IUpdateView* view = &window.View();
    // close() stands in for the window manager closing the window.
    QTimer::singleShot(30, &window, [&] { window.close(); });
    EXPECT_EQ(window.RunModal([](hl::IUpdateView&) {}), 2);
    // Exists false with Cancelled false tells the worker the window is gone, not that the user
    // stopped the update.
    EXPECT_FALSE(view->Exists());
    EXPECT_FALSE(view->Cancelled());
}

// The worker's own end, which follows the user's once it has stopped, does not change what the user chose.
TEST_F(UpdateWindowTest, TheUsersEndDecidesTheResult)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    QTimer::singleShot(30, &window,
                       [&]
                       {
                           // Return fixes the result at 1 first; the End(2) that follows must not
                           // replace it.
                           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(&window, &enter);
                           window.End(2);
                       });
    EXPECT_EQ(window.RunModal([](hl::IUpdateView&) {}), 1);
}

TEST_F(UpdateWindowTest, FakeProgressMovesUntilTheFileCountIsKnown)
{
    // No file count is set, so the fake progress keeps ticking on its timer.
    hl::UpdateWindow window(random_, [] { return std::int64_t{1700000000}; });
    // At least one tick of 3 to 12 hundredths.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ProgressValue() >= 3; }, 30000)) << window.ProgressValue();
    window.StopFakeProgress();
    // Reset to 0, so any tick that arrives late shows up as a non-zero value.
    window.SetProgress(0);
    // A timer of the fake progress's period, started after the stop, comes after any tick still due.
    bool periodOver = false;
    QTimer::singleShot(450, &window, [&] { periodOver = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return periodOver; }, 30000));
    EXPECT_EQ(window.ProgressValue(), 0);
}

TEST_F(UpdateWindowTest, WearsTheDialogsSkin)
{
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.mask(), SkinStyle::RoundedRegion(window.rect())) << "cut to the dialogs' rounded shape";

    // The minimise and close buttons are skin buttons on the dialogs' strips, at the client dialogs' distance
    // from the right edge; the close button still ends the window with 2.
    const CDialogImages& images = CDialogImages::Instance();
    // Keyed by the image strip each button draws, so the two buttons are told apart by their
    // images.
    std::map<const CImageStrip*, CPetBitmapButton*> byStrip;
    // The skin's classes carry no meta-object of their own: findChildren alone would take every button and label.
    for (QAbstractButton* any : window.findChildren<QAbstractButton*>())
        if (auto* button = dynamic_cast<CPetBitmapButton*>(any))
            byStrip[button->ImageList()] = button;
    // Exactly two skin buttons: minimise and close.
    ASSERT_EQ(byStrip.size(), 2u);
    CPetBitmapButton* minimise = byStrip[images.FirstStrip(CDialogImages::kMinimiseButton)];
    CPetBitmapButton* close = byStrip[images.FirstStrip(CDialogImages::kCloseButton)];
    ASSERT_TRUE(minimise && close);
    // A skin button takes the size of one frame of its strip.
    EXPECT_EQ(minimise->size(), images.FirstStrip(CDialogImages::kMinimiseButton)->FrameSize());
    // Close sits 44 pixels in from the right edge and 6 down; minimise is 23 pixels further left,
    // at 67.
    EXPECT_EQ(close->geometry().topLeft(), QPoint(window.width() - 44, 6));
    EXPECT_EQ(minimise->geometry().topLeft(), QPoint(window.width() - 67, 6));

    // The links are the skin's links and open their pages on the jump-link server.
    hl::RecordingUrlOpener urls;
    hl::Services services;
    services.urls = &urls;
    hl::ScopedServices scoped(services);
    std::vector<CPetHyperLink*> links;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (auto* link = dynamic_cast<CPetHyperLink*>(label))
            links.push_back(link);
    ASSERT_EQ(links.size(), 3u);
    for (CPetHyperLink* link : links)
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
    // One URL per click; the first link in child order is the slow-update link, which opens a
    // "/2000/" page.
    ASSERT_EQ(urls.urls.size(), 3u);
    EXPECT_NE(urls.urls[0].find("/2000/"), std::string::npos);

    int result = 0;
    // A zero-delay timer fires only once RunModal's loop is running, so the click lands on a
    // window that is shown.
    QTimer::singleShot(0, &window, [&] { QTest::mouseClick(close, Qt::LeftButton); });
    result = window.RunModal([](hl::IUpdateView&) {});
    EXPECT_EQ(result, 2);
}

TEST_F(UpdateWindowTest, ScreenshotOfTheDownloadingWindow)
{
    const char* folder = std::getenv("HL_SCREENSHOT_DIR");
    // Skipped unless a folder is given, so ordinary runs write no file.
    if (!folder)
        GTEST_SKIP() << "set HL_SCREENSHOT_DIR to write the picture";
    hl::UpdateWindow window(random_, [] { return std::int64_t{1}; });
    window.StopFakeProgress();
    window.SetFileCount(7);
    window.SetCurrentFile(QStringLiteral("particle/Halo.particle"), 3);
    window.SetStatusText(QStringLiteral("正在下载... particle/Halo.particle"));
    // 3.0 / 7 matches file 3 of 7, so the bar agrees with the count.
    window.SetProgress(3.0 / 7);
    window.ShowFull();
    // The short wait lets the window paint before grab() takes the picture.
    QTest::qWait(50);
    EXPECT_TRUE(window.grab().save(QString::fromUtf8(folder) + "/patchwarden-update.png"));
}
