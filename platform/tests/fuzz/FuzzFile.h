#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace hl::fuzz
{
/// The loaders read files: each input is written to one scratch file, removed when the program ends.
class FuzzFile
{
public:
    explicit FuzzFile(const char* suffix)
    {
        // Memory-backed where there is such a folder: the loaders read a file per input.
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/hl-fuzz-XXXXXX" : "/tmp/hl-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        path_ = folder_ + "/input" + suffix;
    }
    ~FuzzFile()
    {
        std::remove(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    const char* Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
            std::abort();
        return path_.c_str();
    }

private:
    std::string folder_;
    std::string path_;
};
} // namespace hl::fuzz
