#include "app/window/CPetWindow.h"
#include "testsupport/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
QApplication& Toolkit()
{
    static int argc = 1;
    static char name[] = "scene_window_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
    return *app;
}

TEST(CPetWindowTest, RegionFromAlphaKeepsEveryVisiblePixelOnly)
{
    Toolkit();
    QImage frame(8, 4, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    frame.setPixel(0, 0, qRgba(0, 0, 0, 1)); // barely visible still takes clicks
    for (int x = 3; x < 6; ++x)
        frame.setPixel(x, 2, qRgba(200, 200, 200, 255));
    frame.setPixel(7, 3, qRgba(10, 10, 10, 128));
    const QRegion region = CPetWindow::RegionFromAlpha(frame);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), qAlpha(frame.pixel(x, y)) != 0) << x << "," << y;
    frame.fill(Qt::transparent);
    EXPECT_TRUE(CPetWindow::RegionFromAlpha(frame).isEmpty());
}

/// Runs the toolkit's events for that long: the paints a change asked for happen meanwhile.
void Spin(int ms)
{
    hltest::WaitRunningEvents([] { return false; }, ms);
}

/// A pet-like picture: an opaque disc with a half-transparent rim on a transparent background.
QImage Pet(const QSize& size, const QPoint& centre)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(centre, 22, 22);
    painter.setBrush(QColor(140, 140, 150));
    painter.drawEllipse(centre, 20, 20);
    return frame;
}

class CPetWindowFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Toolkit();
        window_ = std::make_unique<CPetWindow>(QString::fromUtf8("翻滚仔"), 240, 180);
        window_->show();
        hltest::WaitRunningEvents([this] { return window_->PaintCount() + window_->ExposeCount() > 0; }, 2000);
    }

    /// Presents the frame and lets every paint it asked for happen.
    void Show(const QImage& frame)
    {
        const int paints = window_->PaintCount();
        window_->Present(frame);
        hltest::WaitRunningEvents([&] { return window_->PaintCount() > paints; }, 500);
        Spin(50);
    }

    std::unique_ptr<CPetWindow> window_;
};

// A frame that looks like the last one is neither painted nor reshaped.
TEST_F(CPetWindowFramesTest, UnchangedFrameIsNotPainted)
{
    const QImage frame = Pet(QSize(240, 180), QPoint(120, 100));
    Show(frame);
    const int paints = window_->PaintCount();
    const int shapes = window_->ShapeCount();
    Show(frame);
    Show(frame.copy());
    EXPECT_EQ(window_->PaintCount(), paints);
    EXPECT_EQ(window_->ShapeCount(), shapes);
}

// A moving pet repaints the union of where it was and where it is, not the window.
TEST_F(CPetWindowFramesTest, MovingPetRepaintsOnlyTheUnionOfItsBoxes)
{
    Show(Pet(QSize(240, 180), QPoint(60, 60)));
    const QRect before = window_->FrameBox();
    const int paints = window_->PaintCount();
    Show(Pet(QSize(240, 180), QPoint(80, 70)));
    const QRect after = window_->FrameBox();
    ASSERT_GT(window_->PaintCount(), paints);
    const QRegion painted = window_->LastPaintedRegion();
    EXPECT_TRUE((before | after).contains(painted.boundingRect())) << painted.boundingRect().x();
    EXPECT_TRUE(painted.contains(before));
    EXPECT_TRUE(painted.contains(after));
    EXPECT_LT(painted.boundingRect().width() * painted.boundingRect().height(), 240 * 180 / 4);
}

// The mouse goes through the transparent pixels and is caught wherever the pet shows, even faintly.
TEST_F(CPetWindowFramesTest, InputRegionCatchesTheMouseOnThePetOnly)
{
    const QPoint centre(120, 90);
    Show(Pet(QSize(240, 180), centre));
    struct Point
    {
        QPoint at;
        bool caught;
    };
    const Point points[] = {
        {centre, true},
        {centre + QPoint(19, 0), true},  // the opaque body's edge
        {centre + QPoint(0, -21), true}, // the faint rim
        {centre + QPoint(30, 0), false},
        {centre + QPoint(15, 17), false}, // beside it, a corner of its box
        {QPoint(0, 0), false},
        {QPoint(239, 179), false},
    };
    for (const Point& p : points)
        EXPECT_EQ(window_->OpaqueRegion().contains(p.at), p.caught) << p.at.x() << "," << p.at.y();
    // Gone from the frame, the pet takes no clicks any more.
    QImage empty(240, 180, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    Show(empty);
    EXPECT_TRUE(window_->OpaqueRegion().isEmpty());
}

/// The window's own pixels as the X server holds them, premultiplied.
QImage WindowPixels(CPetWindow& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the user sees is the last frame, after each change and after the window was hidden and shown again
// (an expose): frames put straight onto the window are not lost to a stale copy of the toolkit's.
TEST_F(CPetWindowFramesTest, WindowShowsTheLastFrameAlsoAfterAnExpose)
{
    if (!window_->PaintsDirectly())
        GTEST_SKIP() << "frames go through the toolkit here (no X11 alpha visual)";
    const QImage first = Pet(QSize(240, 180), QPoint(60, 60));
    const QImage second = Pet(QSize(240, 180), QPoint(150, 110));
    Show(first);
    Show(second);
    const auto matches = [&](const QImage& pixels)
    {
        for (const QPoint& p : {QPoint(150, 110), QPoint(60, 60), QPoint(170, 110), QPoint(0, 0)})
            if (pixels.isNull() || pixels.pixel(p) != second.pixel(p))
                return false;
        return true;
    };
    EXPECT_TRUE(matches(WindowPixels(*window_)));
    window_->hide();
    Spin(100);
    const int exposes = window_->ExposeCount();
    window_->show();
    hltest::WaitRunningEvents([&] { return window_->ExposeCount() > exposes; }, 2000);
    Spin(50);
    EXPECT_TRUE(matches(WindowPixels(*window_)));
}

TEST(CPetWindowTest, InputGoesToTheHandlerAndCloseIsLeftToIt)
{
    Toolkit();
    CPetWindow window(QString::fromUtf8("翻滚仔"), 240, 180);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ((window.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("翻滚仔"));

    std::vector<hl::WindowMessage> received;
    window.SetMessageHandler(
        [&](const hl::WindowMessage& m) -> LRESULT
        {
            // A real display may add pointer crossings of its own; only the button and the close matter here.
            if (m.message == WM_LBUTTONDOWN || m.message == WM_CLOSE)
                received.push_back(m);
            return 0;
        });
    window.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    EXPECT_FALSE(window.close()); // the window procedure decides; by itself the pet does not go away
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(received[0].lParam, MAKELPARAM(12, 34));
    EXPECT_EQ(received[1].message, WM_CLOSE);
}

TEST(CPetWindowTest, AClientPointOfTheInputIsOnTheScreenWhereTheWindowStoodThen)
{
    Toolkit();
    CPetWindow window(QString::fromUtf8("翻滚仔"), 240, 180);
    window.move(40, 60);
    window.show();
    // Before any mouse message the window's place now is all there is.
    EXPECT_EQ(window.InputToScreen(QPoint(12, 34)), window.mapToGlobal(QPoint(12, 34)));

    // The click came about with the window at 500,300; the pet has walked on since.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(512, 334), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    window.move(90, 70);
    EXPECT_EQ(window.InputToScreen(QPoint(12, 34)), QPoint(512, 334));
    EXPECT_EQ(window.InputToScreen(QPoint(0, 0)), QPoint(500, 300));
}
// A modal box that comes up while the pet is carried ends the carry as a release would: the box's loop keeps the
// real release from the blocked pet window, which would otherwise keep the pointer and every click meant for the
// box. A pet not held is left alone.
class CPetWindowModalTest : public testing::TestWithParam<bool>
{
};

TEST_P(CPetWindowModalTest, AModalBoxEndsTheCarryAndGivesThePointerBack)
{
    Toolkit();
    const bool held = GetParam();
    CPetWindow window(QString::fromUtf8("翻滚仔"), 240, 180);
    std::vector<UINT> releases;
    window.SetMessageHandler(
        [&](const hl::WindowMessage& m) -> LRESULT
        {
            // As the pet's input does: the carry gives the pointer back when the button goes up.
            if (m.message == WM_LBUTTONUP)
            {
                releases.push_back(m.message);
                window.releaseMouse();
            }
            return 0;
        });
    window.show();
    if (held)
        window.grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), held ? &window : nullptr);

    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    hltest::WaitRunningEvents([&] { return !releases.empty(); }, held ? 5000 : 300);
    EXPECT_EQ(releases.size(), held ? 1u : 0u);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    box.hide();
}

INSTANTIATE_TEST_SUITE_P(Held, CPetWindowModalTest, testing::Bool());
} // namespace
