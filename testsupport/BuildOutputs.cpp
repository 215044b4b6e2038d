/*
 * Reads whether HL_TEST_NEEDS_ALL is set, to decide if a missing build output skips or fails a
 * test.
 */
#include "testsupport/BuildOutputs.h"

#include <cstdlib>

namespace hltest
{
bool NeedsAll()
{
    return std::getenv("HL_TEST_NEEDS_ALL") != nullptr;
}

testing::TestPartResult::Type UnbuiltOutcome()
{
    // A fatal failure, not a skip, so that a test under CTest cannot pass without having run.
    return NeedsAll() ? testing::TestPartResult::kFatalFailure : testing::TestPartResult::kSkip;
}
} // namespace hltest
