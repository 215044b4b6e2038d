/*
 * Checks that CDLLMgr keeps the first filter set for a plugin: a second SetFilter answers false
 * and postCount stays 3. UnloadAll forgets the filter. A plugin whose Update does nothing is
 * enough to key it.
 */
#include "app/plugins/CDLLMgr.h"

#include "app/plugins/CPluginUI.h"

#include <gtest/gtest.h>

namespace
{
class QuietPlugin : public CPluginUI
{
public:
    QuietPlugin() : CPluginUI(0) {}
    void Update(float) override {}
};

TEST(CDLLMgrTest, KeepsTheFirstFilterOfAPluginUntilUnload)
{
    CDLLMgr manager;
    QuietPlugin plugin;
    EXPECT_EQ(manager.GetFilter(&plugin), nullptr);
    EXPECT_TRUE(manager.SetFilter(&plugin, DLLFilter(&plugin, 3)));
    EXPECT_FALSE(manager.SetFilter(&plugin, DLLFilter(&plugin, 0)));
    ASSERT_NE(manager.GetFilter(&plugin), nullptr);
    EXPECT_EQ(manager.GetFilter(&plugin)->postCount, 3);

    manager.UnloadAll();
    EXPECT_EQ(manager.GetFilter(&plugin), nullptr);
}
} // namespace
