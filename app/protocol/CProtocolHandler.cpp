/*
 * Turns the text of a pet protocol link into actions. The handler parses the link into an event or
 * a numbered action. An event calls a script function named "event_" plus the event name, if the
 * host confirms it is a Lua-written global. An action looks up its id in kActions, reads the
 * entry's keys from the "&"-separated "key=value" text and calls the handler. Each handler checks
 * what it got and then posts a bus message or calls the host.
 */
#include "app/protocol/CProtocolHandler.h"

#include "app/protocol/IProtocolHost.h"
#include "app/protocol/ProtocolCommand.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Services.h"
#include "platform/TextUtil.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>

namespace
{
// Passed to the host as the connection state before a reconnect is posted.
constexpr int kReconnectState = 3;
constexpr int kToyPetAction = 4;
const char kUpdaterProgram[] = "Renewhand";

// atoi gives 0 for text that is not a number, so a bad value becomes 0 rather than failing.
int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsWebAddress(const std::string& url)
{
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

/// The command as the console shows it: a login's password value is masked.
std::string Loggable(std::string text)
{
    // Example: "name=a&password=Secret&x=1" becomes "name=a&password=***&x=1"; the value ends at
    // the next '&' or at the end.
    static const std::string kKey = "password=";
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::size_t at = lower.find(kKey); at != std::string::npos; at = lower.find(kKey, at + 1))
    {
        const std::size_t start = at + kKey.size();
        const std::size_t end = std::min(text.find('&', start), text.size());
        text.replace(start, end - start, "***");
        // The lower-case copy gets the same replacement, so positions in both strings stay aligned
        // for the next search.
        lower.replace(start, end - start, "***");
    }
    return text;
}

/// Patchwarden percent-encodes the texts and file names of its reports (ids 14, 98, 99); a '%' not followed by two
/// hexadecimal digits stays as it is, so older unencoded texts such as "50%" still read.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Needs two characters after the '%', so "a%2" is copied as is while "a%20b" becomes "a
        // b".
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

bool OneOf(const std::string& value, std::initializer_list<const char*> choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}
} // namespace

// The order of keys fixes the index of each value in Values, which the handlers read by position.
struct CProtocolHandler::Entry
{
    int id;
    std::vector<std::string> keys;
    void (CProtocolHandler::*run)(const Values&);
};

// The key "familiarty" is spelled so by the pages that send it.
const CProtocolHandler::Entry CProtocolHandler::kActions[] = {
    {1, {}, &CProtocolHandler::HideMainMenu},
    {2, {"url"}, &CProtocolHandler::OpenMainMenuPage},
    {3, {}, &CProtocolHandler::RaiseLogin},
    {4, {"skin"}, &CProtocolHandler::SetCoat},
    {5, {"luaFun", "param"}, &CProtocolHandler::CallScript},
    {6, {}, &CProtocolHandler::ReloadScripts},
    {7, {"bone", "item"}, &CProtocolHandler::PutItemOn},
    {8, {"bone", "item"}, &CProtocolHandler::TakeItemOff},
    {9, {"bone", "item"}, &CProtocolHandler::AttachMesh},
    {10, {"bone", "item"}, &CProtocolHandler::DetachMesh},
    {11, {"bone", "item", "time"}, &CProtocolHandler::TimedItem},
    {12, {"bone"}, &CProtocolHandler::TakeOffCategory},
    {13, {"name", "delay", "duration"}, &CProtocolHandler::PlaySound},
    {14, {"text", "title"}, &CProtocolHandler::TrayBalloon},
    {15, {}, &CProtocolHandler::TakeOffAll},
    {16, {"action"}, &CProtocolHandler::CareAction},
    {17, {"pname", "scriptname", "xpos", "node"}, &CProtocolHandler::NamedEffect},
    {18, {}, &CProtocolHandler::StopNamedEffect},
    {19, {"Action"}, &CProtocolHandler::PetAction},
    {20, {"action"}, &CProtocolHandler::PauseGrowth},
    {21, {"text"}, &CProtocolHandler::WriteStatistics},
    {22, {"idmin", "idmax", "mode", "equal", "gender", "name"}, &CProtocolHandler::UploadStatistics},
    {23, {"toy", "script", "familiarty", "energy"}, &CProtocolHandler::StartToy},
    {24, {}, &CProtocolHandler::TireToy},
    {25, {}, &CProtocolHandler::Reconnect},
    {26, {"name", "password"}, &CProtocolHandler::Login},
    {27, {"index"}, &CProtocolHandler::StartInstallerUpdater},
    {28, {}, &CProtocolHandler::SlideOutTip},
    {97, {"open"}, &CProtocolHandler::Console},
    {98, {"file"}, &CProtocolHandler::DownloadFailed},
    {99, {"file"}, &CProtocolHandler::DownloadDone},
};

CProtocolHandler::CProtocolHandler(CMessageSystem& bus, IProtocolHost& host, std::string contentFolder)
    : bus_(bus), host_(host), contentFolder_(std::move(contentFolder))
{
}

void CProtocolHandler::Log(const std::string& line, const char* colour)
{
    bus_.Post(Msg::ConsoleLine, "%s%s", line.c_str(), colour);
}

// The console line shows the masked text, so a login password never reaches the log.
void CProtocolHandler::HandlDogProtocal(HWND window, const std::string& text)
{
    std::ostringstream handle;
    handle << reinterpret_cast<const void*>(window);
    Log(boost::str(boost::format("HandlDogProtocal hWnd[%1%] lpCommand[%2%]") % handle.str() % Loggable(text)),
        "light green");

    const ProtocolCommand command = ProtocolCommand::Parse(text);
    if (command.kind == ProtocolCommand::Event)
    {
        // Pages close the name with a slash and a quote; a link typed or opened without the quote ends at the
        // slash, and dropping two characters would cut its last letter.
        const std::string function = "event_" + command.eventName;
        const std::string asWritten = "event_" + command.eventNameAsWritten;
        // The name as parsed is tried first, then the name as written, and only a confirmed Lua
        // function is raised.
        if (host_.IsScriptFunction(function))
            host_.RaiseScriptEvent(function);
        else if (!command.eventNameAsWritten.empty() && host_.IsScriptFunction(asWritten))
            host_.RaiseScriptEvent(asWritten);
        else
            Log("script event refused: " + function, "light red");
    }
    else if (command.kind == ProtocolCommand::Action)
        RunAction(command.actionId, command.params);
}

// Ids are matched by a linear search; an id without an entry does nothing and logs nothing.
void CProtocolHandler::RunAction(int id, const std::string& params)
{
    for (const Entry& entry : kActions)
    {
        if (entry.id != id)
            continue;
        Values read;
        // Entries without keys skip reading entirely. Handlers treat complete as every key having
        // a value and otherwise use only the values that are present.
        if (!entry.keys.empty())
            read.complete = GetValues(params, entry.keys, read.values, '&', '=');
        (this->*entry.run)(read);
        return;
    }
}

void CProtocolHandler::HideMainMenu(const Values&)
{
    host_.HideMainMenu();
}

void CProtocolHandler::OpenMainMenuPage(const Values& v)
{
    if (!v.complete)
        return;
    // Only web pages: a file or program address from outside must not reach the browser.
    if (!IsWebAddress(v.values[0]))
    {
        Log("page refused: " + v.values[0], "light red");
        return;
    }
    // The page is the first text parameter; the second is always "1" from this command.
    bus_.Post(Msg::JumpUrl, "%s%s", v.values[0].c_str(), "1");
    host_.BringMainMenuToFront();
}

void CProtocolHandler::RaiseLogin(const Values&)
{
    bus_.PostNoParams(Msg::RaiseLogin);
}

void CProtocolHandler::SetCoat(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::Coat, "%d", ToInt(v.values[0]));
}

void CProtocolHandler::CallScript(const Values& v)
{
    // The toy is stopped before any check, so even a refused call ends a running toy.
    bus_.PostNoParams(Msg::StopToy);
    if (v.values.empty())
        return;
    const std::string& function = v.values[0];
    if (!host_.IsScriptFunction(function))
    {
        Log("script function refused: " + function, "light red");
        return;
    }
    // The parameter is passed only when both keys were read; otherwise the function runs without
    // one.
    host_.CallScript(function, v.complete ? &v.values[1] : nullptr);
}

void CProtocolHandler::ReloadScripts(const Values&)
{
    bus_.PostNoParams(Msg::ReloadScripts);
}

void CProtocolHandler::PutItemOn(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::PutItemOn, "%d%d", ToInt(v.values[0]), ToInt(v.values[1]));
}

void CProtocolHandler::TakeItemOff(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::TakeItemOff, "%d%d", ToInt(v.values[0]), ToInt(v.values[1]));
}

void CProtocolHandler::AttachMesh(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::Attach, "%s%s", v.values[0].c_str(), v.values[1].c_str());
}

void CProtocolHandler::DetachMesh(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::Detach, "%s%s", v.values[0].c_str(), v.values[1].c_str());
}

// The time is optional: with only bone and item read, the timed wear is posted without a duration.
void CProtocolHandler::TimedItem(const Values& v)
{
    bus_.PostNoParams(Msg::StopToy);
    if (v.complete)
        bus_.Post(Msg::WearTimed, "%d%d%f", ToInt(v.values[0]), ToInt(v.values[1]), std::atof(v.values[2].c_str()));
    else if (v.values.size() == 2)
        bus_.Post(Msg::WearTimed, "%d%d", ToInt(v.values[0]), ToInt(v.values[1]));
}

void CProtocolHandler::TakeOffCategory(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::TakeOffCategory, "%d", ToInt(v.values[0]));
}

void CProtocolHandler::PlaySound(const Values& v)
{
    if (v.complete)
        bus_.Post(Msg::TimedSound, "%s%f%f", v.values[0].c_str(), std::atof(v.values[1].c_str()),
                  std::atof(v.values[2].c_str()));
}

void CProtocolHandler::TrayBalloon(const Values& v)
{
    // Both texts are decoded before posting, so the balloon shows the characters the sender
    // encoded.
    if (v.complete)
        bus_.Post(Msg::TrayBalloon, "%s%s", PercentDecode(v.values[0]).c_str(), PercentDecode(v.values[1]).c_str());
}

void CProtocolHandler::TakeOffAll(const Values&)
{
    bus_.PostNoParams(Msg::TakeOffAll);
}

void CProtocolHandler::CareAction(const Values& v)
{
    if (!v.complete)
        return;
    struct Excretion
    {
        const char* value;
        int shit;
        int urine;
    };
    // Each action maps to a pair of flags, e.g. "quitshit" posts 1 then 0; an unlisted action
    // falls through to the checks below.
    static const Excretion kExcretions[] = {
        {"doshit", 1, 1}, {"quitshit", 1, 0}, {"dourine", 0, 1}, {"quiturine", 0, 0}};
    const std::string& action = v.values[0];
    for (const Excretion& e : kExcretions)
        if (action == e.value)
        {
            bus_.Post(Msg::Excretion, "%d%d", e.shit, e.urine);
            return;
        }
    // Any action not matched here or in the table does nothing.
    if (action == "clean")
    {
        bus_.PostNoParams(Msg::StopToy);
        bus_.Post(Msg::Bath, "%d", 1);
    }
    else if (action == "edit")
        host_.ShowParticleEditor();
}

void CProtocolHandler::NamedEffect(const Values& v)
{
    // The effect and script names must be present and non-empty, and a position value must be
    // read; only the node is optional.
    if (v.values.size() < 3 || v.values[0].empty() || v.values[1].empty())
        return;
    const std::string node = v.complete ? v.values[3] : std::string();
    // The parameters go out as effect, script, node and then the position as an integer, not in
    // key order.
    bus_.Post(Msg::PlayEffect, "%s%s%s%d", v.values[0].c_str(), v.values[1].c_str(), node.c_str(), ToInt(v.values[2]));
}

void CProtocolHandler::StopNamedEffect(const Values&)
{
    bus_.PostNoParams(Msg::StopEffect);
}

void CProtocolHandler::PetAction(const Values& v)
{
    // A missing action is treated like action 0 and takes everything off; values other than 0 and
    // 1 are ignored.
    if (!v.complete)
    {
        bus_.PostNoParams(Msg::TakeOffAll);
        return;
    }
    const int action = ToInt(v.values[0]);
    if (action == 0)
        bus_.PostNoParams(Msg::TakeOffAll);
    else if (action == 1)
        bus_.Post(Msg::PetAction, "%d", kToyPetAction);
}

void CProtocolHandler::PauseGrowth(const Values& v)
{
    // Only the exact texts "1" and "0" change the setting; anything else is ignored.
    if (v.complete && (v.values[0] == "1" || v.values[0] == "0"))
        host_.SetPauseGrowth(v.values[0] == "1");
}

void CProtocolHandler::WriteStatistics(const Values& v)
{
    if (v.complete)
        host_.WriteStatistics(v.values[0]);
}

void CProtocolHandler::UploadStatistics(const Values& v)
{
    StatisticsFilter filter;
    const std::size_t n = v.values.size();
    // The name is used only when all six values were read.
    if (n == 6)
        filter.name = v.values[5];
    int* const fields[] = {&filter.idMin, &filter.idMax, &filter.modulo, &filter.remainder, &filter.gender};
    // Fields are filled by position from the values read. Any field past them keeps the default
    // that StatisticsFilter gives it.
    for (std::size_t i = 0; i < n && i < 5; ++i)
        *fields[i] = ToInt(v.values[i]);
    host_.UploadStatistics(filter);
}

void CProtocolHandler::StartToy(const Values& v)
{
    bus_.PostNoParams(Msg::StopToy);
    if (v.values.empty())
        return;
    // All values read are forwarded as they are. The toy body is reset only once at least a toy
    // and a script are named.
    bus_.PostWithParams(Msg::StartToy, v.values);
    if (v.values.size() >= 2)
        host_.ResetToyBody();
}

void CProtocolHandler::TireToy(const Values&)
{
    bus_.PostNoParams(Msg::TireToy);
}

void CProtocolHandler::Reconnect(const Values&)
{
    // The connection state is set before the reconnect message, so the tray shows the new state
    // first.
    host_.SetConnectionState(kReconnectState);
    bus_.PostNoParams(Msg::Reconnect);
}

void CProtocolHandler::Login(const Values& v)
{
    // Both credentials or nothing: a half-given login must not reuse whatever the dialog held before.
    if (v.complete)
        host_.Login(v.values[0], v.values[1]);
}

void CProtocolHandler::StartInstallerUpdater(const Values& v)
{
    // A missing index becomes "0". Requiring all digits keeps the argument from being read as an
    // option or a path by the updater.
    const std::string index = v.values.empty() ? "0" : v.values[0];
    if (!AllDigits(index))
    {
        Log("installer update refused, list index: " + index, "light red");
        return;
    }
    const std::string folder = host_.WorkDirectory();
    // The updater is started from the work directory, with the client version and the list index
    // as arguments. The client then asks to exit.
    hl::Services::current().processes->start(folder + "/" + kUpdaterProgram, {host_.VersionString(), index}, folder);
    host_.RequestExit();
}

void CProtocolHandler::SlideOutTip(const Values&)
{
    host_.SlideOutTip();
}

void CProtocolHandler::Console(const Values& v)
{
    if (!v.complete)
        return;
    // Only these spellings switch the console; any other value leaves it as it is.
    if (OneOf(v.values[0], {"1", "on", "On", "ON"}))
        host_.ShowConsole(true);
    else if (OneOf(v.values[0], {"0", "off", "Off", "OFF"}))
        host_.ShowConsole(false);
}

void CProtocolHandler::DownloadFailed(const Values& v)
{
    const std::string files = v.complete ? PercentDecode(v.values[0]) : std::string();
    // The list is decoded first and then checked, so an encoded "..%2F" is judged after decoding.
    // One bad name refuses the whole list.
    if (v.complete && FilesInsideContent(files))
        bus_.Post(Msg::DownloadFailed, "%s", files.c_str());
}

void CProtocolHandler::DownloadDone(const Values& v)
{
    const std::string files = v.complete ? PercentDecode(v.values[0]) : std::string();
    if (v.complete && FilesInsideContent(files))
        bus_.Post(Msg::DownloadDone, "%s", files.c_str());
}

bool CProtocolHandler::FilesInsideContent(const std::string& files)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // An empty content folder means the current directory. If the root cannot be resolved, error
    // is set and every name is refused.
    const fs::path root = fs::weakly_canonical(fs::absolute(contentFolder_.empty() ? "." : contentFolder_), error);
    std::istringstream names(files);
    std::string name;
    // Names are split on whitespace. An empty list has no names and passes, so the message is
    // still posted.
    while (names >> name)
    {
        // Backslashes become slashes so that Windows-style separators are checked as path
        // separators.
        std::replace(name.begin(), name.end(), '\\', '/');
        const fs::path relative(name);
        bool inside = !relative.has_root_path() && !error;
        if (inside)
        {
            const fs::path resolved = fs::weakly_canonical(root / relative, error);
            const fs::path rest = resolved.lexically_relative(root);
            // weakly_canonical resolves ".." and links of existing parts. Example: "skins/../../x"
            // leaves a rest starting with "..", and the root itself leaves "."; both are refused.
            inside = !error && !rest.empty() && rest != "." && *rest.begin() != "..";
        }
        if (!inside)
        {
            Log("file name refused: " + name, "light red");
            return false;
        }
    }
    return true;
}
