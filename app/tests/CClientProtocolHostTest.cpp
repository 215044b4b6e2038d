/*
 * Checks that the protocol host accepts only global functions defined by the content scripts it
 * loaded. Library functions, dotted table members, undefined names and the empty name are all
 * refused.
 */
#include "app/protocol/CClientProtocolHost.h"
#include "testsupport/TempFolder.h"

#include "behaviour/scriptLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
TEST(CClientProtocolHostTest, OnlyFunctionsTheContentScriptsDefinedAreCallable)
{
    const hltest::TempFolder folder("protocol-scripts");
    scriptLoader& scripts = scriptLoader::Instance();
    scripts.SetScriptFolder(folder.Path());
    scripts.Init();
    // One global function and one function stored in a table; only the global one counts.
    ASSERT_TRUE(scripts.DoString("function event_Eat(dog) end\nlocal_table = { f = function() end }"));

    CClientProtocolHost host;
    const std::pair<const char*, bool> cases[] = {
        {"event_Eat", true},      {"event_Missing", false}, {"print", false},   {"os.execute", false},
        {"local_table.f", false}, {"dofile", false},        {"require", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.IsScriptFunction(c.first), c.second) << c.first;
}
} // namespace
