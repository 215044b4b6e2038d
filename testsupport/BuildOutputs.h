#pragma once
// What a test needs of what the build lays out (the install root HL_DIST_DIR: the client, its content). Run by
// hand a test may go without it, and skips; in the test run (HL_TEST_NEEDS_ALL, set for every test that CTest
// runs) a missing part is a fault of the build, and the test fails: a skip would let it pass unrun.
#include <gtest/gtest.h>

namespace hltest
{
/// Whether the test run needs everything the build lays out (HL_TEST_NEEDS_ALL is set).
bool NeedsAll();
/// What a missing part of the build makes of a test: a skip by hand, a fatal failure in the test run.
testing::TestPartResult::Type UnbuiltOutcome();
} // namespace hltest

/// Ends the test (in its body or its SetUp) for want of something the build lays out: a skip by hand, a failure in
/// the test run. The reason is streamed into it, as into GTEST_SKIP():
///   if (content.empty())
///       HL_SKIP_UNBUILT() << "the sample content is not built";
#define HL_SKIP_UNBUILT() return GTEST_MESSAGE_("", ::hltest::UnbuiltOutcome())
