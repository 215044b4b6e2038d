// Linked into every test program: the folders the tests read, and a sound device that needs no sound server.
// Values already in the environment win.
#include <cstdlib>

namespace
{
const int kEnvironmentReady = [] {
    ::setenv("HL_SOURCE_DIR", HL_TEST_SOURCE_DIR, 0);
    ::setenv("HL_DIST_DIR", HL_TEST_DIST_DIR, 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    return 0;
}();
} // namespace
