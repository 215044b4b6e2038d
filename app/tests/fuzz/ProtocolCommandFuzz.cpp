// The bytes are the text of a "tumblekin://" link as a web page or another program sends it to the pet
// window. Whatever it says, no page but http(s) opens, no program starts with an argument other than a
// list index, and no file name outside the content folder is passed on.
#include "app/protocol/CProtocolHandler.h"
#include "app/protocol/IProtocolHost.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
class Host : public IProtocolHost
{
public:
    bool IsScriptFunction(const std::string& name) override { return name.rfind("event_", 0) == 0; }
    void RaiseScriptEvent(const std::string&) override {}
    void CallScript(const std::string&, const std::string*) override {}
    void HideMainMenu() override {}
    void BringMainMenuToFront() override {}
    void ShowParticleEditor() override {}
    void SlideOutTip() override {}
    void ShowConsole(bool) override {}
    void Login(const std::string&, const std::string&) override {}
    void SetPauseGrowth(bool) override {}
    void SetConnectionState(int) override {}
    void WriteStatistics(const std::string&) override {}
    void UploadStatistics(const StatisticsFilter&) override {}
    void ResetToyBody() override {}
    std::string VersionString() override { return "1.0.3.0"; }
    std::string WorkDirectory() override { return "/opt/pet"; }
    void RequestExit() override {}
};

struct Fixture
{
    Fixture()
    {
        content = std::filesystem::temp_directory_path() / ("fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(content / "sub");
        hl::Services s = hl::Services::current();
        s.processes = &processes;
        s.urls = &urls;
        hl::Services::install(s);
        handler = std::make_unique<CProtocolHandler>(bus, host, content.string());
    }
    ~Fixture() { std::filesystem::remove_all(content); }

    std::filesystem::path content;
    hl::RecordingProcessStarter processes;
    hl::RecordingUrlOpener urls;
    CMessageSystem bus;
    Host host;
    std::unique_ptr<CProtocolHandler> handler;
};

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

/// Names are separated by blanks and may use '\\' between folders; the content folder holds no links, so a
/// lexical look settles where a name leads.
bool InsideContent(const std::filesystem::path& content, const std::string& files)
{
    std::istringstream names(files);
    std::string name;
    while (names >> name)
    {
        std::replace(name.begin(), name.end(), '\\', '/');
        const auto relative = (content / name).lexically_normal().lexically_relative(content);
        if (name[0] == '/' || relative.empty() || *relative.begin() == "..")
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    f.handler->HandlDogProtocal(0x1234, std::string(reinterpret_cast<const char*>(data), size));

    for (const auto& call : f.processes.calls)
        if (call.args.size() != 2 || !AllDigits(call.args[1]))
            std::abort();
    for (const auto& url : f.urls.urls)
    {
        std::string lower = url.substr(0, 8);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
            std::abort();
    }
    ParamList params;
    while (f.bus.QueueLength() > 0)
    {
        const int id = f.bus.PopFront(params);
        if ((id == Msg::DownloadDone || id == Msg::DownloadFailed) &&
            (params.empty() || !InsideContent(f.content, params[0])))
            std::abort();
    }
    f.processes.calls.clear();
    f.urls.urls.clear();
    return 0;
}
