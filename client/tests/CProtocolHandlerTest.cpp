/*
 * Checks how CProtocolHandler turns protocol text into bus messages and host calls. The fixture
 * installs recording process and URL services for its lifetime and gives the handler a temporary
 * content folder that holds a sub folder. Run passes one command to HandlDogProtocal and drains
 * the bus into id:params strings, leaving out console lines. RecordingHost logs each host call as
 * one line, so each case compares two ordered lists: what went on the bus and what the host was
 * asked. A table covers the action ids, and the remaining tests cover console logging and masking,
 * script-event gating, URL and path checks, starting the updater, and the route from a copy-data
 * message through CPetWindowProcedure.
 */
#include "app/protocol/CProtocolHandler.h"
#include "app/protocol/IProtocolHost.h"
#include "bus/CMessageSystem.h"
#include "client/CPetWindowProcedure.h"
#include "platform/Services.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>

#include <set>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
constexpr HWND kPet = 0x1234;

/// Records what the handler asks of the rest of the client, as one line per call.
class RecordingHost : public IProtocolHost
{
public:
    bool IsScriptFunction(const std::string& name) override
    {
        // While scriptEvents is empty, a name counts as a script function when it starts with
        // event_ or is dog_sit. Once a test fills scriptEvents, only the names it holds count.
        if (!scriptEvents.empty())
            return scriptEvents.count(name) > 0;
        return name.rfind("event_", 0) == 0 || name == "dog_sit";
    }
    /// When set, the only script functions there are.
    std::set<std::string> scriptEvents;
    void RaiseScriptEvent(const std::string& f) override { calls.push_back("event " + f); }
    void CallScript(const std::string& f, const std::string* p) override
    {
        // A null parameter pointer is recorded without parentheses, as the id=5 rows without param
        // show.
        calls.push_back("script " + f + (p ? "(" + *p + ")" : ""));
    }
    void HideMainMenu() override { calls.push_back("hide menu"); }
    void BringMainMenuToFront() override { calls.push_back("menu front"); }
    void ShowParticleEditor() override { calls.push_back("particle editor"); }
    void SlideOutTip() override { calls.push_back("tip"); }
    void ShowConsole(bool shown) override { calls.push_back(shown ? "console on" : "console off"); }
    void Login(const std::string& n, const std::string& p) override { calls.push_back("login " + n + "/" + p); }
    void SetPauseGrowth(bool paused) override { calls.push_back(paused ? "pause" : "grow"); }
    void SetConnectionState(int s) override { calls.push_back("state " + std::to_string(s)); }
    void WriteStatistics(const std::string& t) override { calls.push_back("stat " + t); }
    void UploadStatistics(const StatisticsFilter& f) override
    {
        // Every filter field is written in order so defaults show up: a request with no fields
        // records -1 -1 -1 0 -1 and an empty name.
        calls.push_back("upload " + std::to_string(f.idMin) + " " + std::to_string(f.idMax) + " " +
                        std::to_string(f.modulo) + " " + std::to_string(f.remainder) + " " + std::to_string(f.gender) +
                        " [" + f.name + "]");
    }
    void ResetToyBody() override { calls.push_back("reset body"); }
    // Fixed values that the updater test expects back in the program path, the argument vector and
    // the working directory.
    std::string VersionString() override { return "1.2.3.4"; }
    std::string WorkDirectory() override { return "/opt/pet"; }
    void RequestExit() override { calls.push_back("exit"); }

    std::vector<std::string> calls;
};

/// A bus message as "id: p1|p2|..."; console lines (28) are left out.
std::vector<std::string> Drain(CMessageSystem& bus)
{
    std::vector<std::string> out;
    ParamList params;
    // Pops until the queue is empty, so nothing carries over to the next Run. For example, message
    // 42 with parameters 2 and 5 becomes 42:2|5, and a message with no parameters becomes 21:.
    while (bus.QueueLength() > 0)
    {
        const int id = bus.PopFront(params);
        if (id == 28)
            continue;
        std::string line = std::to_string(id) + ":";
        for (std::size_t i = 0; i < params.size(); ++i)
            line += (i ? "|" : "") + params[i];
        out.push_back(line);
    }
    return out;
}

class CProtocolHandlerTest : public testing::Test
{
protected:
    // scoped_ is declared after processes_ and urls_, so both exist when Fakes takes their
    // addresses here; the replaced services stay in force until scoped_ is destroyed.
    CProtocolHandlerTest() : scoped_(Fakes()) {}

    hl::Services Fakes()
    {
        // Starts from the services in force and overrides only processes and urls.
        hl::Services s = hl::Services::current();
        s.processes = &processes_;
        s.urls = &urls_;
        return s;
    }
    void SetUp() override
    {
        // The sub folder must exist before the handler runs, since the download-report rows name
        // files under sub.
        content_ = temp_.Path();
        std::filesystem::create_directories(content_ / "sub");
        handler_ = std::make_unique<CProtocolHandler>(bus_, host_, content_.string());
    }
    std::vector<std::string> Run(const std::string& text)
    {
        handler_->HandlDogProtocal(kPet, text);
        return Drain(bus_);
    }

    hl::RecordingProcessStarter processes_;
    hl::RecordingUrlOpener urls_;
    hl::ScopedServices scoped_;
    CMessageSystem bus_;
    RecordingHost host_;
    hltest::TempFolder temp_{"protocol-content"};
    std::filesystem::path content_;
    std::unique_ptr<CProtocolHandler> handler_;
};

struct ActionCase
{
    const char* command; // after "tumblekin://doAction/"
    // Expected Drain lines, in the order they were posted.
    std::vector<std::string> posts;
    // Expected host calls, in order.
    std::vector<std::string> calls;
};

// Each row runs on a cleared call list. Some ids depend on parameter order: id=7 with item before
// bone posts nothing. Some values work only as spelled in the table, so action=Clean and open=oN
// do nothing. A url value ends at the next '&'. Missing required values post nothing beyond any
// leading 65. Percent escapes are decoded before the file check, so %2E%2E/ is refused like ../,
// and ids 0 and 50 do nothing.
const ActionCase kActions[] = {
    {"id=1", {}, {"hide menu"}},
    {"id=2&url=http://pet.test/page.htm?x=1&y=2", {"20:http://pet.test/page.htm?x=1|1"}, {"menu front"}},
    {"id=2&url=HTTPS://pet.test/", {"20:HTTPS://pet.test/|1"}, {"menu front"}},
    {"id=2", {}, {}},
    {"id=3", {"21:"}, {}},
    {"id=4&skin=3", {"39:3"}, {}},
    {"id=4&skin=", {}, {}},
    {"id=5&luaFun=dog_sit&param=fast", {"65:"}, {"script dog_sit(fast)"}},
    {"id=5&luaFun=dog_sit", {"65:"}, {"script dog_sit"}},
    {"id=5", {"65:"}, {}},
    {"id=6", {"17:"}, {}},
    {"id=7&bone=2&item=5", {"42:2|5"}, {}},
    {"id=7&item=5&bone=2", {}, {}},
    {"id=8&bone=2&item=5&", {"43:2|5"}, {}},
    {"id=9&bone=Bip01&item=hat.mesh", {"40:Bip01|hat.mesh"}, {}},
    {"id=10&bone=Bip01&item=hat.mesh", {"41:Bip01|hat.mesh"}, {}},
    {"id=11&bone=1&item=2", {"65:", "44:1|2"}, {}},
    {"id=11&bone=1&item=2&time=2.5", {"65:", "44:1|2|2.5"}, {}},
    {"id=11&bone=1", {"65:"}, {}},
    {"id=12&bone=4", {"45:4"}, {}},
    {"id=13&name=bark.wav&delay=0.5&duration=3", {"23:bark.wav|0.5|3"}, {}},
    {"id=14&text=Downloading 3 files&title=Update", {"25:Downloading 3 files|Update"}, {}},
    {"id=15", {"46:"}, {}},
    {"id=16&action=clean", {"65:", "55:1"}, {}},
    {"id=16&action=doshit", {"53:1|1"}, {}},
    {"id=16&action=quitshit", {"53:1|0"}, {}},
    {"id=16&action=dourine", {"53:0|1"}, {}},
    {"id=16&action=quiturine", {"53:0|0"}, {}},
    {"id=16&action=edit", {}, {"particle editor"}},
    {"id=16&action=Clean", {}, {}},
    {"id=17&pname=p1&scriptname=Halo&xpos=3&node=Head", {"49:p1|Halo|Head|3"}, {}},
    {"id=17&pname=p1&scriptname=Halo&xpos=3", {"49:p1|Halo||3"}, {}},
    {"id=17&pname=p1&scriptname=Halo", {}, {}},
    {"id=18", {"50:"}, {}},
    {"id=19&Action=0", {"46:"}, {}},
    {"id=19&action=1", {"60:4"}, {}},
    {"id=19&Action=2", {}, {}},
    {"id=19", {"46:"}, {}},
    {"id=20&action=1", {}, {"pause"}},
    {"id=20&action=0", {}, {"grow"}},
    {"id=20&action=2", {}, {}},
    {"id=21&text=clicked ear", {}, {"stat clicked ear"}},
    {"id=22&idmin=10&idmax=20", {}, {"upload 10 20 -1 0 -1 []"}},
    {"id=22&idmin=1&idmax=2&mode=3&equal=4&gender=5&name=bob", {}, {"upload 1 2 3 4 5 [bob]"}},
    {"id=22", {}, {"upload -1 -1 -1 0 -1 []"}},
    {"id=23&toy=ball&script=roll", {"65:", "64:ball|roll"}, {"reset body"}},
    {"id=23&toy=ball", {"65:", "64:ball"}, {}},
    {"id=23&toy=ball&script=roll&familiarty=3&energy=9", {"65:", "64:ball|roll|3|9"}, {"reset body"}},
    {"id=23", {"65:"}, {}},
    {"id=24", {"66:"}, {}},
    {"id=25", {"61:"}, {"state 3"}},
    {"id=26&name=amy&password=secret", {}, {"login amy/secret"}},
    {"id=26&name=amy", {}, {}},
    {"id=28", {}, {"tip"}},
    {"id=97&open=On", {}, {"console on"}},
    {"id=97&open=OFF", {}, {"console off"}},
    {"id=97&open=oN", {}, {}},
    {"id=98&file=a.mesh sub/b.png ", {"35:a.mesh sub/b.png "}, {}},
    {"id=99&file=a.mesh ", {"34:a.mesh "}, {}},
    // Patchwarden's reports come percent-encoded; a '%' without two hexadecimal digits stays.
    {"id=14&text=%E8%B5%84%E6%BA%90%E4%B8%8B%E8%BD%BD%3A50%25&title=%E8%AF%B7%E7%A8%8D%E7%AD%89",
     {"25:资源下载:50%|请稍等"},
     {}},
    {"id=14&text=100%&title=50%2", {"25:100%|50%2"}, {}},
    {"id=99&file=a.mesh%20sub/b%26c.png%20", {"34:a.mesh sub/b&c.png "}, {}},
    {"id=98&file=sub/%E9%A3%8E.png%20", {"35:sub/风.png "}, {}},
    {"id=99&file=%2E%2E/x.mesh%20", {}, {}},
    {"id=50", {}, {}},
    {"id=0", {}, {}},
};

TEST_F(CProtocolHandlerTest, CarriesOutEachActionOfTheTable)
{
    for (const ActionCase& c : kActions)
    {
        host_.calls.clear();
        EXPECT_EQ(Run(std::string("tumblekin://doAction/") + c.command), c.posts) << c.command;
        EXPECT_EQ(host_.calls, c.calls) << c.command;
    }
    // Page opening for id=2 goes out as bus message 20, so no row in the table starts a process or
    // opens a URL itself.
    EXPECT_THAT(processes_.calls, IsEmpty());
    EXPECT_THAT(urls_.urls, IsEmpty());
}

TEST_F(CProtocolHandlerTest, LogsEveryCommandOnTheConsole)
{
    // An unknown command still gives exactly one console message, 28, carrying the command text
    // and a colour name, and nothing else.
    handler_->HandlDogProtocal(kPet, "tumblekin://nothing");
    ParamList params;
    ASSERT_EQ(bus_.PopFront(params), 28);
    EXPECT_THAT(params, ElementsAre("HandlDogProtocal hWnd[0x1234] lpCommand[tumblekin://nothing]", "light green"));
    EXPECT_EQ(bus_.QueueLength(), 0);
}

TEST_F(CProtocolHandlerTest, MasksLoginPasswordsInTheConsoleLine)
{
    // Both spellings of the password parameter are masked up to the next '&' or the end, in the
    // console line only; the login still receives s3cret.
    handler_->HandlDogProtocal(kPet, "tumblekin://doAction/id=26&name=amy&PassWord=s3cret&x=1&password=again");
    ParamList params;
    ASSERT_EQ(bus_.PopFront(params), 28);
    EXPECT_EQ(params[0], "HandlDogProtocal hWnd[0x1234] lpCommand[tumblekin://doAction/id=26&name=amy&PassWord=***&x=1&"
                         "password=***]");
    EXPECT_THAT(host_.calls, ElementsAre("login amy/s3cret"));
}

TEST_F(CProtocolHandlerTest, RaisesScriptEventsOnlyForScriptFunctions)
{
    // The surrounding quotes are accepted, and the segment between EVENT/ and the next slash gets
    // the event_ prefix.
    Run("\"tumblekin://EVENT/Eat/\"");
    EXPECT_THAT(host_.calls, ElementsAre("event event_Eat"));

    // The host knows the script-defined functions; a Lua library function name never reaches a call.
    host_.calls.clear();
    // Neither name passes IsScriptFunction, so the host records no call; the bus output is not
    // checked here.
    Run("tumblekin://doAction/id=5&luaFun=os.execute&param=rm");
    Run("tumblekin://doAction/id=5&luaFun=print");
    EXPECT_THAT(host_.calls, IsEmpty());
}

TEST_F(CProtocolHandlerTest, EventLinksWithoutAClosingQuoteReachTheirScriptEvent)
{
    // What a link opened by the URL handler delivers: the name closed by its slash alone.
    host_.scriptEvents = {"event_TouchBorder", "event_OverBorder", "event_close"};
    for (const char* name : {"TouchBorder", "OverBorder", "close"})
        Run(std::string("tumblekin://EVENT/") + name + "/");
    EXPECT_THAT(host_.calls, ElementsAre("event event_TouchBorder", "event event_OverBorder", "event event_close"));
}

TEST_F(CProtocolHandlerTest, RefusesPagesThatAreNotWebPages)
{
    // Only http and https pages are accepted, with the scheme in either case, as the table's HTTPS
    // row shows. Other schemes, a bare path and a near-miss prefix post nothing and call nothing.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/140/", "ftp://x.test/", "httpx://a"})
    {
        EXPECT_THAT(Run(std::string("tumblekin://doAction/id=2&url=") + url), IsEmpty()) << url;
    }
    EXPECT_THAT(host_.calls, IsEmpty());
}

TEST_F(CProtocolHandlerTest, RefusesDownloadReportsNamingFilesOutsideTheContent)
{
    // A link inside the content folder points at /etc, so escape/passwd looks inside the folder
    // but names a file outside it.
    std::filesystem::create_symlink("/etc", content_ / "escape");
    // A list is refused when any name leaves the folder. That covers .., an absolute path, a
    // backslash, the symbolic link, and . naming the folder itself. Both report ids apply the same
    // check.
    for (const char* files :
         {"../hearthling.cfg ", "a.mesh ../../x ", "/etc/passwd ", "sub/../../x ", "..\\x ", "escape/passwd ", ". "})
    {
        EXPECT_THAT(Run(std::string("tumblekin://doAction/id=99&file=") + files), IsEmpty()) << files;
        EXPECT_THAT(Run(std::string("tumblekin://doAction/id=98&file=") + files), IsEmpty()) << files;
    }
    // A .. that stays inside the folder is allowed, and the name is passed on as written, not
    // normalised.
    EXPECT_THAT(Run("tumblekin://doAction/id=99&file=sub/../a.mesh "), ElementsAre("34:sub/../a.mesh "));
}

TEST_F(CProtocolHandlerTest, StartsTheInstallerUpdaterWithAnArgumentVector)
{
    struct Case
    {
        const char* params;
        bool started;
        const char* index;
    };
    // The index defaults to 0 and a trailing & is ignored. Any character other than a digit
    // refuses the start, including a space, a semicolon or a minus sign.
    const Case cases[] = {
        {"", true, "0"},
        {"&index=2", true, "2"},
        {"&index=17&", true, "17"},
        {"&index=2 --silent", false, ""},
        {"&index=1;reboot", false, ""},
        {"&index=-1", false, ""},
    };
    for (const Case& c : cases)
    {
        processes_.calls.clear();
        host_.calls.clear();
        Run(std::string("tumblekin://doAction/id=27") + c.params);
        // A refused start also leaves the host alone, so no exit is requested.
        if (!c.started)
        {
            EXPECT_THAT(processes_.calls, IsEmpty()) << c.params;
            EXPECT_THAT(host_.calls, IsEmpty()) << c.params;
            continue;
        }
        ASSERT_EQ(processes_.calls.size(), 1u) << c.params;
        // The updater lies in the host's work directory and runs there. It gets the version string
        // and the index as separate arguments, and once it has started the host is asked to exit.
        EXPECT_EQ(processes_.calls[0].program, "/opt/pet/Renewhand");
        EXPECT_THAT(processes_.calls[0].args, ElementsAre("1.2.3.4", c.index));
        EXPECT_EQ(processes_.calls[0].workDir, "/opt/pet");
        EXPECT_THAT(host_.calls, ElementsAre("exit"));
    }
}

TEST_F(CProtocolHandlerTest, ACopyDataOfTheProtocolSizeReachesTheHandlerThroughThePetWindow)
{
    auto hooks = std::make_shared<PetWindowHooks>();
    hooks->window = kPet;
    // The hook forwards to the real handler, so the procedure's size check and the handler's bus
    // posts are tested together.
    hooks->protocol = [this](HWND window, const std::string& text) { handler_->HandlDogProtocal(window, text); };
    const CPetWindowProcedure procedure(hooks);
    auto send = [&](std::size_t size, const std::string& text)
    {
        hl::WindowMessage m;
        m.message = WM_COPYDATA;
        m.data.assign(size, 0);
        m.data[0] = 'Q'; // the four leading bytes are not part of the command
        std::copy(text.begin(), text.end(), m.data.begin() + 4);
        procedure(m);
        return Drain(bus_);
    };
    EXPECT_THAT(send(1028, "tumblekin://doAction/id=4&skin=7"), ElementsAre("39:7"));
    EXPECT_THAT(send(1027, "tumblekin://doAction/id=4&skin=7"), IsEmpty());
    EXPECT_THAT(send(1029, "tumblekin://doAction/id=4&skin=7"), IsEmpty());
    // A text filling the payload without a zero byte ends at the payload's end.
    std::string full = "tumblekin://doAction/id=4&skin=";
    // The prefix is 31 characters, so 993 nines bring the text to 1024 bytes and fill offsets 4 to
    // 1027 with no zero byte.
    full += std::string(1024 - full.size(), '9');
    EXPECT_THAT(send(1028, full), ElementsAre("39:" + std::to_string(std::atoi(full.substr(31).c_str()))));
}
} // namespace
