#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hl
{
/// Opens URLs and documents with the user's programs (ShellExecute "open").
class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

/// xdg-open, started with an argument vector. "tumblekin://" URLs go to the in-process hook when one is set.
class XdgUrlOpener : public IUrlOpener
{
public:
    bool open(const std::string& url) override;
    /// The client delivers its own "tumblekin://" URLs in-process.
    std::function<bool(const std::string&)> tumblekinHook;
};

/// Records every URL for tests.
class RecordingUrlOpener : public IUrlOpener
{
public:
    bool open(const std::string& url) override
    {
        urls.push_back(url);
        return succeed;
    }
    std::vector<std::string> urls;
    bool succeed = true;
};
} // namespace hl
