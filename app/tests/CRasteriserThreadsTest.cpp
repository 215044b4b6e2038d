/*
 * Tests when CRasteriserThreads picks software drawing, and that Limit leaves a value already set
 * in its environment variable alone.
 */
#include "app/window/CRasteriserThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
struct Machine
{
    bool softwareChosen;
    bool gpuNode;
    bool directRendering;
    bool software;
};

class CRasteriserThreadsTest : public ::testing::TestWithParam<Machine>
{
};

// Software drawing: chosen by the user, no GPU at all, or a display that cannot reach one (Xvfb).
TEST_P(CRasteriserThreadsTest, DrawsInSoftwareWhereNoGpuServesTheDisplay)
{
    const Machine& m = GetParam();
    EXPECT_EQ(CRasteriserThreads::IsSoftware(m.softwareChosen, m.gpuNode, m.directRendering), m.software);
}

// Only the first machine draws on the GPU: software not chosen, a GPU node and direct rendering.
// Choosing software or losing either of the others gives software.
INSTANTIATE_TEST_SUITE_P(Machines, CRasteriserThreadsTest,
                         ::testing::Values(Machine{false, true, true, false}, Machine{true, true, true, true},
                                           Machine{false, false, true, true}, Machine{false, true, false, true},
                                           Machine{false, false, false, true}));

// What the user set is never overridden.
TEST(CRasteriserThreadsLimitTest, KeepsTheUsersOwnSetting)
{
    // The prior value is saved and put back afterwards so later tests in the same process see the
    // environment unchanged.
    const char* before = std::getenv(CRasteriserThreads::kVariable);
    const std::string saved = before ? before : "";
    setenv(CRasteriserThreads::kVariable, "7", 1);
    // With the variable already set, Limit reports false and does not touch the "7".
    EXPECT_FALSE(CRasteriserThreads::Limit());
    EXPECT_STREQ(std::getenv(CRasteriserThreads::kVariable), "7");
    if (before)
        setenv(CRasteriserThreads::kVariable, saved.c_str(), 1);
    else
        unsetenv(CRasteriserThreads::kVariable);
}
} // namespace
