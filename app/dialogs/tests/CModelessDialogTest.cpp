// A modeless dialog held back for after the pet's first frame is made the moment anything asks for it.
#include "app/dialogs/CModelessDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct Window
{
    explicit Window(std::vector<std::string>& journal, std::string name) : name_(std::move(name))
    {
        journal.push_back(name_);
    }
    std::string name_;
};

class CModelessDialogTest : public testing::Test
{
protected:
    ~CModelessDialogTest() override
    {
        // The program-wide registry lets go of the test's dialogs before they go.
        CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
        registry.DestroyAll();
        registry.Unregister("CDialogImages");
        registry.Unregister("CStatusDlg");
        registry.Unregister("CPetBathDlg");
    }
    CModelessDialog<Window>::Factory Make(const std::string& name)
    {
        return [this, name] { return std::make_unique<Window>(made, name); };
    }

    std::vector<std::string> made;
    CModelessDialog<Window> artwork{Make("artwork")};
    CModelessDialog<Window> status{Make("status")};
    CModelessDialog<Window> bath{Make("bath")};
};

TEST_F(CModelessDialogTest, PendingDialogIsMadeOnItsFirstUseWithTheOthersInOrder)
{
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    ASSERT_TRUE(registry.Register("CDialogImages", &artwork));
    ASSERT_TRUE(registry.Register("CStatusDlg", &status));
    ASSERT_TRUE(registry.Register("CPetBathDlg", &bath));
    registry.CreateFirst({}, 0);
    // The frame loop's questions do not make a window.
    EXPECT_EQ(bath.Existing(), nullptr);
    EXPECT_TRUE(made.empty());
    // A real use does, and everything held back comes with it in its turn.
    ASSERT_NE(bath.Get(), nullptr);
    EXPECT_EQ(bath.Get()->name_, "bath");
    EXPECT_EQ(made, (std::vector<std::string>{"artwork", "status", "bath"}));
    EXPECT_FALSE(registry.HasPending());
    EXPECT_NE(status.Existing(), nullptr);
}

TEST_F(CModelessDialogTest, DialogOutsideAnyStartUpStaysWithoutWindowUntilCreated)
{
    CModelessDialog<Window> alone(Make("alone"));
    EXPECT_EQ(alone.Get(), nullptr);
    alone.Create();
    ASSERT_NE(alone.Get(), nullptr);
    alone.Destroy();
    EXPECT_EQ(alone.Existing(), nullptr);
}
} // namespace
