/*
 * Tests CAboutDlg. The first test checks the five-line text AboutText builds from a four-part
 * version and a link. The second runs the modal box for each button, both clicked and only
 * pressed, and checks the code Run returns; the minimise button also returns kClose.
 */
#include "ui/CAboutDlg.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

class CAboutDlgTest : public testing::Test
{
protected:
    void SetUp() override { uitest::EnsureApplication(); }
    const int version[4] = {1, 0, 3, 7};
};

TEST_F(CAboutDlgTest, TextNamesTheProductAndItsVersion)
{
    const QString text = CAboutDlg::AboutText(version, "http://pets.example");
    const QStringList lines = text.split('\n');
    // Title with version, a blank line, a non-empty middle line, a blank line, then the link.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("翻滚仔 Version: 1.0.3.7"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_FALSE(lines[2].isEmpty());
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(lines[4], "http://pets.example");
}

TEST_F(CAboutDlgTest, EndsWithTheButtonsCode)
{
    const std::pair<int, int> cases[] = {{CAboutDlg::kOk, CAboutDlg::kOk},
                                         {CAboutDlg::kClose, CAboutDlg::kClose},
                                         {CAboutDlg::kMinimise, CAboutDlg::kClose}};
    // Each button acts at the press: a box whose release went astray goes all the same.
    for (const bool pressOnly : {false, true})
        for (const auto& [button, result] : cases)
        {
            // A fresh dialog for each of the six runs: two input modes times three buttons.
            CAboutDlg dialog(version, "http://pets.example");
            EXPECT_EQ(dialog.size(), QSize(331, 174));
            EXPECT_EQ(dialog.Control(CAboutDlg::kOk)->pos(), QPoint(250, 134));
            if (pressOnly)
                uitest::PressWhenModal(button);
            else
                uitest::ClickWhenModal(button);
            // The pair's second value is the code Run must return; for kMinimise that is kClose.
            EXPECT_EQ(dialog.Run(), result) << button << (pressOnly ? " pressed" : " clicked");
        }
}
