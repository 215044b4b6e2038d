#pragma once
#include "testsupport/TempFolder.h"

#include <cstdlib>
#include <string>

namespace hl::test
{
/// A fresh temporary folder made the runtime folder for the life of the object.
class TempRuntimeDir
{
public:
    TempRuntimeDir()
    {
        runtime_ = folder_.Path() + "/rt";
        const char* old = std::getenv("TUMBLEKIN_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        ::setenv("TUMBLEKIN_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    ~TempRuntimeDir()
    {
        if (hadOld_)
            ::setenv("TUMBLEKIN_RUNTIME_DIR", old_.c_str(), 1);
        else
            ::unsetenv("TUMBLEKIN_RUNTIME_DIR");
    }
    TempRuntimeDir(const TempRuntimeDir&) = delete;
    TempRuntimeDir& operator=(const TempRuntimeDir&) = delete;

    /// The folder TUMBLEKIN_RUNTIME_DIR names (not created until a layer asks for it).
    const std::string& runtime() const { return runtime_; }
    /// The temporary parent folder, free for the test's own files.
    const std::string& base() const { return folder_.Path(); }

private:
    hltest::TempFolder folder_{"hl-platform"};
    std::string runtime_;
    std::string old_;
    bool hadOld_ = false;
};
} // namespace hl::test
