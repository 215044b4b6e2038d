/*
 * Tests the server dialog on a temporary folder: a list of two servers gives a sorted combo, and
 * Accept with nothing changed writes the first sorted item's whole line to UpdateServer.txt. A
 * folder without a list gives one error box and an empty combo.
 */
#include "patchwarden/gui/ServerChooser.h"

#include "patchwarden/tests/QtTestApp.h"
#include "testsupport/TempFolder.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(ServerChooserTest, WritesTheChosenLineOrReportsAMissingList)
{
    App();
    hltest::TempFolder root;
    root.Write("UpdateServerList.txt", "Zeta,h1,21,up,/Content,c,u,22\nAlpha,h2,2121,up,/Content,c,u,22\n");
    hl::RecordingMessageBox box;
    hl::ServerChooser chooser(root.Path(), box);
    ASSERT_EQ(chooser.Combo()->count(), 2);
    EXPECT_EQ(chooser.Combo()->itemText(0), QStringLiteral("Alpha")); // sorted
    chooser.Accept();
    EXPECT_EQ(chooser.result(), 1);
    EXPECT_EQ(root.Read("UpdateServer.txt"), "Alpha,h2,2121,up,/Content,c,u,22\n");
    EXPECT_TRUE(box.boxes.empty());

    // The box recorder is shared, so its one entry comes from the missing list alone.
    hltest::TempFolder empty;
    hl::ServerChooser noList(empty.Path(), box);
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].text, "Can't open update server list file");
    EXPECT_EQ(box.boxes[0].caption, "Error");
    EXPECT_EQ(noList.Combo()->count(), 0);
}
