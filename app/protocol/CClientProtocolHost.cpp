/*
 * Carries out the protocol host's calls inside the running client. It routes them to singletons:
 * the script loader, the pet holder, the settings, the network client, the console, the statistics
 * log, the system object and the frame listener. Commands whose dialog or system is absent only
 * post a yellow console line, except that a set particle-editor callback or login callback is
 * used.
 */
#include "app/protocol/CClientProtocolHost.h"

#include "app/frame/HLFrameListener.h"
#include "app/net/CNetImpl.h"
#include "app/net/NetScriptCalls.h"
#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "app/walk/CStatisticSystem.h"
#include "behaviour/EvCallScript.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/PrettyDogHolder.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/CConsole.h"

#include <string>

// The console line message takes two text parameters, the text and its colour.
void CClientProtocolHost::Unavailable(const char* what)
{
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", (std::string(what) + " is not available").c_str(),
                                    "yellow");
}

// Checks against the script loader's interpreter, so only Lua-written global functions pass.
bool CClientProtocolHost::IsScriptFunction(const std::string& name)
{
    return NetScriptCalls::IsScriptDefinedFunction(scriptLoader::Instance().GetLuaState(), name);
}

void CClientProtocolHost::RaiseScriptEvent(const std::string& function)
{
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        dog->process_event(EvCallScript(function));
}

// Four branches cover each mix of an optional parameter and an optional pet; without a pet, null
// goes in its place.
void CClientProtocolHost::CallScript(const std::string& function, const std::string* param)
{
    PrettyDog* dog = PrettyDogHolder::Instance().GetDog();
    scriptLoader& scripts = scriptLoader::Instance();
    if (param && dog)
        scripts.CallFunction(function, *param, dog);
    else if (param)
        scripts.CallFunction(function, *param, nullptr);
    else if (dog)
        scripts.CallFunction(function, dog);
    else
        scripts.CallFunction(function, nullptr);
}

void CClientProtocolHost::HideMainMenu()
{
    Unavailable("main-menu dialog");
}

void CClientProtocolHost::BringMainMenuToFront()
{
    Unavailable("main-menu dialog");
}

namespace
{
// A function-local static is built on first use and shared by every host object, so one setter
// serves them all.
std::function<void()>& ParticleEditorShow()
{
    static std::function<void()> show;
    return show;
}
} // namespace

void CClientProtocolHost::SetParticleEditorShow(std::function<void()> show)
{
    ParticleEditorShow() = std::move(show);
}

void CClientProtocolHost::ShowParticleEditor()
{
    // An empty callback means no editor was created, which leaves only the console notice.
    if (ParticleEditorShow())
        ParticleEditorShow()();
    else
        Unavailable("particle editor");
}

void CClientProtocolHost::SlideOutTip()
{
    Unavailable("tip window");
}

void CClientProtocolHost::ShowConsole(bool shown)
{
    if (shown)
        CConsole::Instance().Show();
    else
        CConsole::Instance().Hide();
}

void CClientProtocolHost::Login(const std::string& name, const std::string& password)
{
    if (loginThroughDialog)
        return loginThroughDialog(name, password);
    // Without the login dialog there is nothing to hand the credentials to; they are not kept either.
    Unavailable(("login dialog (user " + name + ")").c_str());
}

// The tray icon is re-chosen at once because pause is one of its inputs.
void CClientProtocolHost::SetPauseGrowth(bool paused)
{
    CSystemSetting::Instance().pauseGrowth = paused;
    CNetImpl::Instance().SelectTrayIcon();
}

void CClientProtocolHost::SetConnectionState(int state)
{
    CNetImpl::Instance().SetConnectionState(state);
}

void CClientProtocolHost::WriteStatistics(const std::string& text)
{
    // A write failure is reported in light red rather than silently lost.
    if (!CStatisticSystem::Instance().WriteLine(text))
        CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", "statistics log cannot be written", "light red");
}

void CClientProtocolHost::UploadStatistics(const StatisticsFilter& f)
{
    CStatisticSystem& log = CStatisticSystem::Instance();
    // Uploads only when this client's user matches the filter's id range, modulo rule, gender and
    // name.
    if (log.MatchesUser(f.idMin, f.idMax, f.modulo, f.remainder, f.gender, f.name))
        log.UploadLog();
}

void CClientProtocolHost::ResetToyBody()
{
    Unavailable("toy physics");
}

std::string CClientProtocolHost::VersionString()
{
    return CSystem::Instance().GetVersionString();
}

std::string CClientProtocolHost::WorkDirectory()
{
    return CSystem::Instance().GetWorkDirectory();
}

void CClientProtocolHost::RequestExit()
{
    // Without a current frame listener there is no close sequence, and the request is dropped.
    if (HLFrameListener* frame = HLFrameListener::Current())
        frame->RequestExit();
}
