/*
 * Tests the base skinned dialog through RecordingDialog, which logs each OnCommand as an (id,
 * code) pair, and then the keys each concrete dialog acts on. Before each test the fixture loads
 * the shared dialog images and skins the dialog with the message background. The window's cut
 * shape, control notifications, dragging by the picture and placement of answer dialogs are
 * checked on that one dialog. A parameterised suite runs each concrete dialog with one key pressed
 * once it is up. A timer ends any dialog the key did not close with kStillOpen, so every case
 * returns.
 */
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "testsupport/TempFolder.h"
#include "ui/CAboutDlg.h"
#include "ui/CExitDlg.h"
#include "ui/CLoginNotify.h"
#include "ui/CMessageDlg.h"
#include "ui/CSetupDlg.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/CPetHyperLink.h"
#include "skin/SkinStyle.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <utility>
#include <vector>

namespace
{
/// A skinned dialog that records the notifications it receives.
class RecordingDialog : public CSkinDialog
{
public:
    // Each notification in arrival order, as (control id, notification code).
    std::vector<std::pair<int, int>> commands;

    /// As the dialogs the user answers are made.
    void MakeAnswerDialog() { StayAbovePetOnScreen(); }

protected:
    // Records instead of acting, so the tests see exactly which codes each control sends.
    void OnCommand(int id, int code) override { commands.emplace_back(id, code); }
};
} // namespace

class CSkinDialogTest : public uitest::ApplicationTest
{
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        CDialogImages::Instance().Load();
        // The message background sets the 331×174 size and the shape the next test checks.
        dialog.SetUpSkin(CDialogImages::Instance().Background(CDialogImages::kMessageBackground), 1);
    }
    RecordingDialog dialog;
};

TEST_F(CSkinDialogTest, WindowIsThePictureCutWithEllipticCorners)
{
    EXPECT_EQ(dialog.size(), QSize(331, 174));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("翻滚仔"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    const QRegion shape = dialog.mask();
    struct Case
    {
        QPoint point;
        bool inside;
    };
    // The four corner pixels fall outside the elliptic corners. Points a little inside the corners
    // and at mid-edge are inside, and x 331 lies past the right edge.
    const Case cases[] = {{{0, 0}, false},    {{330, 0}, false}, {{0, 173}, false}, {{330, 173}, false},
                          {{4, 4}, true},     {{165, 0}, true},  {{0, 87}, true},   {{330, 87}, true},
                          {{326, 169}, true}, {{331, 87}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(shape.contains(c.point), c.inside) << c.point.x() << "," << c.point.y();
}

TEST_F(CSkinDialogTest, RoundedRegionOfAnInnerRectangle)
{
    // For the inner rectangle from (2,2) to (329,172): its own corner (2,2) is cut away, x 1 and x
    // 330 lie outside, and the edge column x 329 is inside.
    const QRegion shape = SkinStyle::RoundedRegion(QRect(QPoint(2, 2), QPoint(329, 172)));
    EXPECT_FALSE(shape.contains(QPoint(1, 50)));
    EXPECT_FALSE(shape.contains(QPoint(2, 2)));
    EXPECT_TRUE(shape.contains(QPoint(6, 6)));
    EXPECT_TRUE(shape.contains(QPoint(329, 50)));
    EXPECT_FALSE(shape.contains(QPoint(330, 50)));
}

TEST_F(CSkinDialogTest, ControlsNotifyTheirDialogByIdAndCode)
{
    auto* button = dialog.AddButton(7, CDialogImages::Instance().FirstStrip(CDialogImages::kTextButton), {10, 10},
                                    QStringLiteral("确 定"));
    auto* edit = dialog.AddEdit(8, {10, 40}, {100, 24});
    auto* link = dialog.AddLink(9, QStringLiteral("免费注册"), {10, 80});
    auto* other = dialog.AddEdit(10, {10, 110}, {100, 24});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(button->pos(), QPoint(10, 10));
    EXPECT_EQ(dialog.Control(9), link);
    // An id with no control gives nullptr.
    EXPECT_EQ(dialog.Control(11), nullptr);
    dialog.commands.clear(); // the first edit took the focus as the window came up

    uitest::Click(button);
    // The window is activated so that the setFocus calls below produce focus notifications.
    dialog.activateWindow();
    other->setFocus();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    edit->setText("set by the program, not typed");
    uitest::Click(link);
    // A button press sends kPressed and then kClicked. Each focus change sends kSetFocus. A typed
    // key sends kChange, while setText sends none. The link sends kLinkClick.
    const std::vector<std::pair<int, int>> expected = {{7, CSkinDialog::kPressed},   {7, CSkinDialog::kClicked},
                                                       {10, CSkinDialog::kSetFocus}, {8, CSkinDialog::kSetFocus},
                                                       {8, CSkinDialog::kChange},    {9, CSkinDialog::kLinkClick}};
    EXPECT_EQ(dialog.commands, expected);
    // The edits offer no context menu.
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(CSkinDialogTest, APressOnThePictureDragsTheWindow)
{
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    // Built by hand so that the move carries the held left button; from the press at (150,80) to
    // (190,110) the window must follow by (40,30).
    QMouseEvent move(QEvent::MouseMove, QPointF(190, 110), dialog.mapToGlobal(QPointF(190, 110)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(190, 110));
    EXPECT_EQ(dialog.pos(), start + QPoint(40, 30));
}

// A click on the picture is no drag: the window stays where it is when the pointer then moves away, as it stays
// under a press that only trembles.
TEST_F(CSkinDialogTest, AClickOrATremblingPressOnThePictureLeavesTheWindowWhereItIs)
{
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    const auto moveTo = [&](QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), dialog.mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
    };
    // A finished click followed by a move with no button held must not move the window.
    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    moveTo(QPoint(250, 150), Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start);
    // A press with a one-pixel move is also no drag.
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(150, 80));
    moveTo(QPoint(151, 81), Qt::LeftButton);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(151, 81));
    EXPECT_EQ(dialog.pos(), start);
}

TEST_F(CSkinDialogTest, ADialogToAnswerStaysAboveThePetAndInsideTheWorkArea)
{
    // Gives the dialog the stay-on-top hint and makes each showing pull it back inside the
    // screen's work area.
    dialog.MakeAnswerDialog();
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half off the right edge, then off the top-left corner: each showing brings the whole window in.
    const QPoint places[] = {{area.right() - 100, area.top() + 10}, {area.left() - 50, area.top() - 40}};
    for (const QPoint& place : places)
    {
        dialog.move(place);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(area.contains(dialog.frameGeometry())) << place.x() << "," << place.y();
        dialog.hide();
    }
    RecordingDialog other;
    // A dialog not made to answer keeps no stay-on-top hint.
    EXPECT_FALSE(other.windowFlags() & Qt::WindowStaysOnTopHint) << "bars and tips place themselves";
}

/// One key pressed in one of the skinned dialogs, and what the dialog must do with it: Enter is the system's
/// OK command, Escape its cancel command, each acted on only where the dialog routes it; Tab routes nothing.
struct DialogKeyCase
{
    // Selects the branch in Outcome; any name not matched earlier there runs the settings dialog.
    const char* dialog;
    Qt::Key key;
    /// The modal dialog's end code, or kStillOpen; the settings dialog: 1 applied and hidden, 0 hidden.
    int outcome;
    /// The settings file was written.
    bool saved;
};
// A negative code apart from the 0 and 1 results the dialogs return.
constexpr int kStillOpen = -7;

// gtest prints each parameter with this, the key in hex, when a case fails.
void PrintTo(const DialogKeyCase& c, std::ostream* os)
{
    *os << c.dialog << " key " << std::hex << c.key;
}

class CSkinDialogKeysTest : public testing::TestWithParam<DialogKeyCase>
{
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        settings = std::make_unique<CSystemSetting>(folder.Path());
    }

    /// Runs the modal dialog, presses the key once it is up, and ends it with kStillOpen when the key did not.
    static int RunWithKey(CSkinDialog& dialog, const std::function<int()>& run, Qt::Key key,
                          const std::function<void()>& before = {})
    {
        // Runs inside the modal loop that run starts: before sets the state, the key is sent, and
        // 50 ms later a dialog still shown is ended with kStillOpen.
        QTimer::singleShot(0,
                           [&dialog, key, before]
                           {
                               if (before)
                                   before();
                               QTest::keyClick(&dialog, key);
                               QTimer::singleShot(50,
                                                  [&dialog]
                                                  {
                                                      if (dialog.isVisible())
                                                          dialog.done(kStillOpen);
                                                  });
                           });
        return run();
    }

    int Outcome(const DialogKeyCase& c)
    {
        const std::string name = c.dialog;
        if (name == "exit")
        {
            CExitDlg exit(*settings);
            // The no-remind box is checked before the key, so the flag must be set exactly when
            // the exit is confirmed with 1.
            const int result = RunWithKey(
                exit, [&] { return exit.Run(); }, c.key, [&] { exit.NoRemindBox()->setChecked(true); });
            EXPECT_EQ(settings->skipExitDialog, result == 1) << "the box is kept only when the exit is confirmed";
            return result;
        }
        if (name == "notice")
        {
            CLoginNotify notice(bus, "http://jump");
            return RunWithKey(
                notice, [&] { return notice.Run(); }, c.key);
        }
        if (name == "message")
        {
            CMessageDlg box;
            box.Prepare("", "text", CMessageDlg::kOkCancel);
            const int result = RunWithKey(
                box, [&] { return box.exec(); }, c.key);
            // No key confirms the message box.
            EXPECT_EQ(box.Confirmed(), 0);
            return result;
        }
        if (name == "about")
        {
            const int version[4] = {1, 0, 3, 0};
            CAboutDlg about(version, "http://jump");
            return RunWithKey(
                about, [&] { return about.Run(); }, c.key);
        }
        // The settings dialog is not run modally: it is shown, its mute box is checked, and the
        // key is sent straight to it.
        SetupDlgContext context;
        context.settings = settings.get();
        context.bus = &bus;
        CSetupDlg setup(context);
        setup.show();
        setup.Box(CSetupDlg::kMute)->setChecked(true);
        QTest::keyClick(&setup, c.key);
        EXPECT_EQ(settings->mute, c.saved) << "only OK writes the boxes back";
        // Visibility alone tells whether the key acted; 1 or 0 then follows from the case's saved
        // value, which the mute check above has already held to the settings.
        return setup.isVisible() ? kStillOpen : (c.saved ? 1 : 0);
    }

    hltest::TempFolder folder;
    std::unique_ptr<CSystemSetting> settings;
    CMessageSystem bus;
};

TEST_P(CSkinDialogKeysTest, EachDialogActsOnTheKeysItRoutes)
{
    const DialogKeyCase& c = GetParam();
    EXPECT_EQ(Outcome(c), c.outcome);
    // The file exists only where the key stored the settings.
    EXPECT_EQ(std::filesystem::exists(settings->configPath), c.saved);
}

// The exit dialog confirms on Return and Enter and cancels on Escape. The notice acts only on
// Return, and the message and about boxes act on neither key. Return applies the settings and
// Escape hides them, while Tab does nothing anywhere.
INSTANTIATE_TEST_SUITE_P(Dialogs, CSkinDialogKeysTest,
                         testing::Values(DialogKeyCase{"exit", Qt::Key_Return, 1, true},
                                         DialogKeyCase{"exit", Qt::Key_Enter, 1, true},
                                         DialogKeyCase{"exit", Qt::Key_Escape, 0, false},
                                         DialogKeyCase{"exit", Qt::Key_Tab, kStillOpen, false},
                                         DialogKeyCase{"notice", Qt::Key_Return, 1, false},
                                         DialogKeyCase{"notice", Qt::Key_Escape, kStillOpen, false},
                                         DialogKeyCase{"notice", Qt::Key_Tab, kStillOpen, false},
                                         DialogKeyCase{"message", Qt::Key_Return, kStillOpen, false},
                                         DialogKeyCase{"message", Qt::Key_Escape, kStillOpen, false},
                                         DialogKeyCase{"about", Qt::Key_Return, kStillOpen, false},
                                         DialogKeyCase{"about", Qt::Key_Escape, kStillOpen, false},
                                         DialogKeyCase{"setup", Qt::Key_Return, 1, true},
                                         DialogKeyCase{"setup", Qt::Key_Escape, 0, false},
                                         DialogKeyCase{"setup", Qt::Key_Tab, kStillOpen, false}));
