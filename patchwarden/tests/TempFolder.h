/*
 * Makes a unique directory under /tmp with mkdtemp and deletes it recursively on destruction,
 * ignoring errors; copying is disabled so one object owns it. Files are written and read as raw
 * bytes, by names relative to the folder.
 */
#pragma once
// A temporary folder for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/patchwarden-test-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    /// Writes a file below the folder, making its parents.
    void Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        // Truncates any existing file; the temporary stream flushes and closes at the end of the
        // statement.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
        // A missing file gives an empty string, since the failed stream makes the iterator range
        // empty.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::path(path_) / name); }

private:
    std::string path_;
};
