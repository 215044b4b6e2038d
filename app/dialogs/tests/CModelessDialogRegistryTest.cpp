/*
 * Tests the dialog registry with recording dialogs. Each one writes its calls into a single shared
 * journal, so the tests can check the exact order of creation, destruction and the pet-window
 * handover. Each test uses its own registry, not the program-wide one, so no state carries over
 * from one test to the next.
 */
#include "app/dialogs/CModelessDialogRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// Records every call of every dialog in one shared journal.
class RecordingDialog : public IModelessDialog
{
public:
    // The journal is held by reference and belongs to the fixture, so every dialog in a test
    // writes into the same list.
    RecordingDialog(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    void Create() override { journal_.push_back("create " + name_); }
    void Destroy() override { journal_.push_back("destroy " + name_); }
    // The window value is written as a number, so a test can check which window each dialog
    // received.
    void SetPetWindow(HWND window) override { journal_.push_back("pet " + name_ + " " + std::to_string(window)); }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class CModelessDialogRegistryTest : public testing::Test
{
protected:
    void JoinAll()
    {
        // One dialog is joined for each name in the creation order, and every name must be
        // accepted.
        for (const std::string& name : CModelessDialogRegistry::CreationOrder())
        {
            dialogs.push_back(std::make_unique<RecordingDialog>(name, journal));
            ASSERT_TRUE(registry.Register(name, dialogs.back().get()));
        }
    }

    // Returns the entries that start with `prefix`, with the prefix removed. rfind at position 0
    // tests only the start of the text.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> calls;
        for (const std::string& entry : journal)
            if (entry.rfind(prefix, 0) == 0)
                calls.push_back(entry.substr(prefix.size()));
        return calls;
    }

    std::vector<std::string> journal;
    std::vector<std::unique_ptr<RecordingDialog>> dialogs;
    // A fresh registry for each test, separate from the singleton.
    CModelessDialogRegistry registry;
};

TEST_F(CModelessDialogRegistryTest, CreatesArtworkFirstThenTheDialogsInOrder)
{
    JoinAll();
    registry.CreateAll(42);
    EXPECT_EQ(Calls("create "),
              (std::vector<std::string>{"CDialogImages", "CMainMenuAxDlg", "CTipMessageAxDlg", "CLoginDlg", "CSetupDlg",
                                        "CStatusDlg", "CShortcutDlg", "CShapeMessageDlg", "CPetAskDlg", "CPetBathDlg",
                                        "CSCriptDialog", "CDlgEditParticle", "CGamePad", "CToyConsole", "CToyCover",
                                        "CPluginMgrWindow"}));
    // The pet window goes to the two dialogs that place themselves above the pet, after all were created.
    EXPECT_EQ(Calls("pet "), (std::vector<std::string>{"CShapeMessageDlg 42", "CPetAskDlg 42"}));
    // The two pet calls are the last journal entries, so the handover follows every creation.
    EXPECT_EQ(journal[journal.size() - 2], "pet CShapeMessageDlg 42");
}

TEST_F(CModelessDialogRegistryTest, DestroysInItsOwnOrderAndReleasesTheArtworkLast)
{
    JoinAll();
    registry.CreateAll(1);
    journal.clear();
    registry.DestroyAll();
    EXPECT_EQ(Calls("destroy "),
              (std::vector<std::string>{"CDlgEditParticle", "CShapeMessageDlg", "CMainMenuAxDlg", "CTipMessageAxDlg",
                                        "CLoginDlg", "CSetupDlg", "CStatusDlg", "CShortcutDlg", "CPetAskDlg",
                                        "CPetBathDlg", "CSCriptDialog", "CGamePad", "CToyConsole", "CToyCover",
                                        "CPluginMgrWindow", "CDialogImages"}));
    journal.clear();
    registry.DestroyAll(); // a second teardown finds nothing left to destroy
    EXPECT_TRUE(journal.empty());
}

TEST_F(CModelessDialogRegistryTest, MissingDialogsAreSkippedAndUnknownNamesRefused)
{
    RecordingDialog login("CLoginDlg", journal);
    RecordingDialog stray("CNotADialog", journal);
    EXPECT_TRUE(registry.Register("CLoginDlg", &login));
    // Names outside the orders are refused, and so is a null dialog under a known name.
    EXPECT_FALSE(registry.Register("CNotADialog", &stray));
    EXPECT_FALSE(registry.Register("CSetupDlg", nullptr));
    registry.CreateAll(0);
    registry.DestroyAll();
    // Only the one joined dialog is created and destroyed; there is no artwork, because it never
    // joined.
    EXPECT_EQ(journal, (std::vector<std::string>{"create CLoginDlg", "destroy CLoginDlg"}));
}

TEST_F(CModelessDialogRegistryTest, TeardownBeforeCreationDestroysNothing)
{
    JoinAll();
    registry.DestroyAll();
    EXPECT_TRUE(journal.empty());
}

TEST_F(CModelessDialogRegistryTest, FirstFrameDialogsComeFirstAndTheRestOneAtATimeInOrder)
{
    JoinAll();
    registry.CreateFirst({"CLoginDlg"}, 7);
    // The artwork is drawn before the one dialog the first frame needs; nobody is placed above the pet yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"create CDialogImages", "create CLoginDlg"}));
    EXPECT_TRUE(registry.HasPending());
    journal.clear();
    int steps = 0;
    while (registry.CreateNextPending())
        ++steps;
    // 16 names, less the artwork and the login dialog, leave 14. The 15th call finds none left,
    // runs CreateAll and returns false.
    EXPECT_EQ(steps, 14);
    EXPECT_FALSE(registry.HasPending());
    EXPECT_EQ(Calls("create "), (std::vector<std::string>{
                                    "CMainMenuAxDlg", "CTipMessageAxDlg", "CSetupDlg", "CStatusDlg", "CShortcutDlg",
                                    "CShapeMessageDlg", "CPetAskDlg", "CPetBathDlg", "CSCriptDialog",
                                    "CDlgEditParticle", "CGamePad", "CToyConsole", "CToyCover", "CPluginMgrWindow"}));
    // The pet window goes out once every dialog exists, as in a creation all at once.
    EXPECT_EQ(journal[journal.size() - 2], "pet CShapeMessageDlg 7");
    // The handover happens in that last call, after the 14 creations.
    EXPECT_EQ(journal.back(), "pet CPetAskDlg 7");
    journal.clear();
    registry.DestroyAll();
    // Every dialog is torn down, including the ones made early by CreateFirst.
    EXPECT_EQ(Calls("destroy ").size(), 16u);
}

TEST_F(CModelessDialogRegistryTest, NoFirstFrameDialogLeavesEvenTheArtworkPending)
{
    JoinAll();
    registry.CreateFirst({}, 3);
    // No dialog was named, so not even the artwork is created.
    EXPECT_TRUE(journal.empty());
    ASSERT_TRUE(registry.HasPending());
    registry.CreatePending();
    EXPECT_EQ(Calls("create ").size(), 16u);
    EXPECT_EQ(Calls("create ").front(), "CDialogImages");
    EXPECT_EQ(Calls("pet "), (std::vector<std::string>{"CShapeMessageDlg 3", "CPetAskDlg 3"}));
    EXPECT_FALSE(registry.HasPending());
    // Once CreatePending has run, nothing is left, so the step call returns false straight away.
    EXPECT_FALSE(registry.CreateNextPending());
}
} // namespace
