#include "client/CNetClientHost.h"

#include "client/CClientBrowsers.h"
#include "client/CClientDialogs.h"
#include "client/CClientMenus.h"
#include "ui/guide/CPetUserGuide.h"

#include "app/net/NetScriptCalls.h"
#include "behaviour/EvCallScript.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/PrettyDogHolder.h"
#include "behaviour/ScriptBudget.h"
#include "behaviour/scriptLoader.h"

#include <QTimer>

#include <exception>

// The tray takes calls from any thread and carries them out on the render thread.
void CNetClientHost::SetTrayIconList(const std::vector<int>& icons)
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->Tray().SetIconList(icons);
}

void CNetClientHost::AnimateTray(int intervalMs, int durationSeconds)
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->Tray().Animate(intervalMs, durationSeconds);
}

void CNetClientHost::StopTrayAnimation()
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->Tray().StopAnimation();
}

void CNetClientHost::SetTrayIcon(int icon)
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->Tray().SetIconFromResource(icon);
}

void CNetClientHost::SetTooltipText(const std::string& text)
{
    if (CClientMenus* menus = CClientMenus::Current())
        menus->Tray().SetTooltipText(text);
}

// The guide takes its work in through a queue that the frame thread empties, so the order of the server's
// messages is kept and no task list changes off that thread.
void CNetClientHost::StopGuideTask()
{
    if (guide_)
        guide_->QueueStop();
}

void CNetClientHost::BeginGuideTask(int userId, const std::string& title, const std::string& luaText)
{
    if (guide_)
        guide_->QueueBeginTask(userId, title, luaText);
}

void CNetClientHost::SetGuideUrlEnded()
{
    if (guide_)
        guide_->QueueUrlEnded();
}

void CNetClientHost::ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs)
{
    if (CClientBrowsers* browsers = CClientBrowsers::Current())
        browsers->ShowTip(title, html, displayMs, slideMs);
}

bool CNetClientHost::IsLoginDialogVisible()
{
    return dialogs_ && dialogs_->IsLoginDialogVisible();
}

void CNetClientHost::ClearLoginPassword()
{
    if (dialogs_)
        dialogs_->ClearLoginPassword();
}

void CNetClientHost::ReleaseLoginThread() {}

void CNetClientHost::TellLoginRefused(int result)
{
    // The message box has its own event loop: it opens once the frame that found the refusal has ended.
    if (CLoginDlg* login = dialogs_ ? dialogs_->LoginDialog() : nullptr)
        QTimer::singleShot(0, login, [login, result] { login->TellRefused(result); });
}

bool CNetClientHost::PetExists()
{
    return PrettyDogHolder::Instance().GetDog() != nullptr;
}

bool CNetClientHost::CallUpdateDog(PetDog* record, std::string& error)
{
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
    try
    {
        // Wrapping the pet fails when its class is not bound in this interpreter; that is a script error too.
        const luabind::object pet(L, dog);
        const ScriptBudget::Scope scope(L, "update_dog");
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
    return NetScriptCalls::IsScriptDefinedFunction(scriptLoader::Instance().GetLuaState(), name);
}

void CNetClientHost::SendScriptEvent(const std::string& name)
{
    // The network client applies its commands on the render thread, between the state machine's reactions.
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        dog->process_event(EvCallScript(name));
}
