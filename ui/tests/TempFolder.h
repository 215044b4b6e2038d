#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace uitest
{
/// A private temporary folder, removed with its contents at the end of the scope.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/hl-ui-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
} // namespace uitest
