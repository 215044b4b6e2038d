#pragma once
#include <string>

namespace hltest
{
/// A private folder made fresh under the system's temporary folder and removed with everything in it when
/// the guard goes, also when an assertion ended the test early.
class TempFolder
{
public:
    /// The folder's name starts with the prefix, so that one left by a killed test says whose it was.
    /// Throws std::runtime_error when no folder can be made.
    explicit TempFolder(const std::string& prefix = "hl-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    /// The full path of a name below the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    /// Writes a file below the folder (making its parents) and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    /// The bytes of a file below the folder; empty when it cannot be read.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
};
} // namespace hltest
