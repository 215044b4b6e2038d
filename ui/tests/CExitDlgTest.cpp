/*
 * Tests the exit confirmation dialog against settings kept in a temporary folder. It checks the
 * dialog's fixed layout, the result that each way out gives, and when the no-remind choice is kept
 * in memory and on disk. SetUp builds a fresh CSystemSetting over the empty folder, so no settings
 * file exists until a dialog writes one. SavedSkip reads the file back through a second
 * CSystemSetting, as a later start would. Modal runs are driven by zero-delay timers queued before
 * Run, so the actions fire once the dialog's own event loop is spinning.
 */
#include "ui/CExitDlg.h"
#include "app/settings/CSystemSetting.h"
#include "testsupport/TempFolder.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>

class CExitDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application object must exist before any widget is built.
        uitest::EnsureApplication();
        settings = std::make_unique<CSystemSetting>(folder.Path());
    }
    /// The exit-without-asking flag as the next start reads it.
    bool SavedSkip()
    {
        // A fresh object reads only the file, so this reports what was written and not what the
        // fixture's settings hold in memory.
        CSystemSetting reloaded(folder.Path());
        EXPECT_EQ(reloaded.LoadConfigFile(std::string()), 0);
        return reloaded.skipExitDialog;
    }

    hltest::TempFolder folder;
    std::unique_ptr<CSystemSetting> settings;
};

TEST_F(CExitDlgTest, LayoutAndTexts)
{
    CExitDlg dialog(*settings);
    EXPECT_EQ(dialog.size(), QSize(330, 173));
    EXPECT_EQ(dialog.NoRemindBox()->text(), QStringLiteral("下次关闭时不需要提醒我"));
    EXPECT_EQ(dialog.NoRemindBox()->pos(), QPoint(83, 86));
    EXPECT_EQ(dialog.Control(CExitDlg::kOk)->pos(), QPoint(73, 135));
    EXPECT_EQ(dialog.Control(CExitDlg::kCancel)->pos(), QPoint(185, 135));
    EXPECT_EQ(dialog.NoRemindBox()->palette().color(QPalette::Window), QColor(253, 238, 166));
}

TEST_F(CExitDlgTest, EachAnswerAndWhatItKeeps)
{
    struct Case
    {
        int button; // 0: Escape
        bool check;
        int result;
        bool saved; // whether the settings file was written
    };
    // Cancel, Close and Escape end with their own code and write nothing even with the box
    // checked. OK with the box clear returns 1 and writes the file, yet the flag stays false.
    const Case cases[] = {
        {CExitDlg::kCancel, true, CExitDlg::kCancel, false},
        {CExitDlg::kClose, true, CExitDlg::kClose, false},
        {0, true, 0, false},
        {CExitDlg::kOk, false, 1, true},
    };
    // Each button acts at the press: a question whose release went astray is answered all the same.
    for (const bool pressOnly : {false, true})
        for (const Case& c : cases)
        {
            // Each case starts with no file and the flag cleared, so an earlier case's save cannot
            // pass for this one.
            std::filesystem::remove(settings->configPath);
            settings->skipExitDialog = false;
            CExitDlg dialog(*settings);
            // Queued before Run so that it executes inside the modal loop that Run starts.
            QTimer::singleShot(0,
                               [&]
                               {
                                   dialog.NoRemindBox()->setChecked(c.check);
                                   if (c.button && pressOnly)
                                   {
                                       // Only pressed is emitted, with no release. The 3000 ms
                                       // timer ends a dialog the press failed to close with -1, so
                                       // the check fails instead of the test hanging.
                                       emit qobject_cast<QAbstractButton*>(dialog.Control(c.button))->pressed();
                                       QTimer::singleShot(3000,
                                                          [&]
                                                          {
                                                              if (dialog.isVisible())
                                                                  dialog.done(-1);
                                                          });
                                   }
                                   else if (c.button)
                                       uitest::Click(dialog.Control(c.button));
                                   else
                                       QTest::keyClick(&dialog, Qt::Key_Escape);
                               });
            EXPECT_EQ(dialog.Run(), c.result) << c.button << "/" << pressOnly;
            EXPECT_FALSE(settings->skipExitDialog) << c.button;
            EXPECT_EQ(std::filesystem::exists(settings->configPath), c.saved) << c.button;
        }
    // OK with the box checked keeps the choice, in memory and in the file.
    CExitDlg dialog(*settings);
    QTimer::singleShot(0,
                       [&]
                       {
                           // The box starts unchecked because skipExitDialog is false, so one
                           // click sets it before OK is pressed.
                           uitest::Click(dialog.NoRemindBox());
                           uitest::Click(dialog.Control(CExitDlg::kOk));
                       });
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_TRUE(settings->skipExitDialog);
    EXPECT_TRUE(SavedSkip());
}

TEST_F(CExitDlgTest, WithTheChoiceKeptItConfirmsByItself)
{
    // With the flag already set, no timer is queued: Run must return 1 without any input. It must
    // also show the box checked and write the flag into the file.
    settings->skipExitDialog = true;
    CExitDlg dialog(*settings);
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_TRUE(dialog.NoRemindBox()->isChecked());
    EXPECT_TRUE(SavedSkip());
}
