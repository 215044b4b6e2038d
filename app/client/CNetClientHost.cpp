/*
 * Connects the network client to the rest of the program: tips go to the browser set, login
 * questions to the dialogs, and pet updates and script events to the pet and its script
 * interpreter. The tray and guide calls have empty bodies. Each call looks up the current pet,
 * interpreter or browser set at the time it runs, so none of them keeps state between calls.
 */
#include "app/client/CNetClientHost.h"

#include "app/client/CClientBrowsers.h"
#include "app/client/CClientDialogs.h"

#include "app/net/NetScriptCalls.h"
#include "behaviour/EvCallScript.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/PrettyDogHolder.h"
#include "behaviour/scriptLoader.h"

#include <exception>

void CNetClientHost::SetTrayIconList(const std::vector<int>&) {}

void CNetClientHost::AnimateTray(int, int) {}

void CNetClientHost::StopTrayAnimation() {}

void CNetClientHost::SetTrayIcon(int) {}

void CNetClientHost::SetTooltipText(const std::string&) {}

void CNetClientHost::StopGuideTask() {}

void CNetClientHost::BeginGuideTask(int, const std::string&, const std::string&) {}

void CNetClientHost::SetGuideUrlEnded() {}

void CNetClientHost::ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs)
{
    // Current() may return null when no browser set exists; the tip is then dropped without
    // notice.
    if (CClientBrowsers* browsers = CClientBrowsers::Current())
        browsers->ShowTip(title, html, displayMs, slideMs);
}

bool CNetClientHost::IsLoginDialogVisible()
{
    // Without a dialogs object the login dialog counts as hidden.
    return dialogs_ && dialogs_->IsLoginDialogVisible();
}

void CNetClientHost::ClearLoginPassword()
{
    if (dialogs_)
        dialogs_->ClearLoginPassword();
}

void CNetClientHost::ReleaseLoginThread() {}

bool CNetClientHost::PetExists()
{
    return PrettyDogHolder::Instance().GetDog() != nullptr;
}

bool CNetClientHost::CallUpdateDog(PetDog* record, std::string& error)
{
    // Both early exits give false and put a short reason in `error` for the caller to report.
    PrettyDog* dog = PrettyDogHolder::Instance().GetDog();
    if (dog == nullptr)
    {
        error = "no pet";
        return false;
    }
    lua_State* L = scriptLoader::Instance().GetLuaState();
    if (L == nullptr)
    {
        error = "no interpreter";
        return false;
    }
    // Any standard exception from wrapping the pet or from the script call becomes a false result
    // with its text in `error`, so none of them reaches the network client.
    try
    {
        // Wrapping the pet fails when its class is not bound in this interpreter; that is a script error too.
        const luabind::object pet(L, dog);
        // Both the result and any error text come from the script call itself.
        return NetScriptCalls::CallUpdateDog(L, pet, record, error);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

bool CNetClientHost::IsScriptFunction(const std::string& name)
{
    // The interpreter is passed on as obtained, even when no script interpreter is loaded.
    return NetScriptCalls::IsScriptDefinedFunction(scriptLoader::Instance().GetLuaState(), name);
}

void CNetClientHost::SendScriptEvent(const std::string& name)
{
    // The network client applies its commands on the render thread, between the state machine's reactions.
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        dog->process_event(EvCallScript(name));
}
