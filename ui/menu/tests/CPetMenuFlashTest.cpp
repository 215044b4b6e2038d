#include "ui/menu/CPetMenuFlash.h"

#include <gtest/gtest.h>

namespace
{
TEST(CPetMenuFlashTest, EveryOtherRunDrawsAndOffLeavesTheBlinkAlone)
{
    CPetMenuFlash flash;
    EXPECT_EQ(flash.Text(), "主菜单");
    EXPECT_FALSE(flash.NextBlink());
    flash.SetFlashItem("主菜单", true);
    // Off runs did not flip the phase: the first run while flashing skips, the second draws.
    EXPECT_FALSE(flash.NextBlink());
    EXPECT_TRUE(flash.NextBlink());
    EXPECT_FALSE(flash.NextBlink());
    EXPECT_TRUE(flash.NextBlink());
}
} // namespace
