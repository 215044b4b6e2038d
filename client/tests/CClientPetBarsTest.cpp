#include "client/CClientPetBars.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

// The user guide stops its flash on every stop, also right after the first frame while the dialogs are still
// being made one a frame: turning a flash off must not make the bar, and with it every dialog still pending.
TEST(CClientPetBarsTest, StoppingAFlashMakesNoDialogAndStartingOneMakesTheBar)
{
    uitest::EnsureApplication();
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    {
        CClientPetBars bars(nullptr);
        registry.CreateFirst({}, 0);
        ASSERT_TRUE(registry.HasPending());

        bars.SetShortcutFlash("", false);
        bars.SetShortcutFlash("feed", false);
        EXPECT_TRUE(registry.HasPending()) << "a flash was stopped on a bar that was not made";

        bars.SetShortcutFlash("feed", true);
        EXPECT_FALSE(registry.HasPending()) << "a flash needs the bar";
        registry.DestroyAll();
    }
}
