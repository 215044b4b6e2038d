#pragma once
#include "platform/tetherline/PetDog.h"

#include <cstdint>
#include <string>
#include <vector>

/// What the network client needs of the rest of the client: the tray icon, the user guide, the tip window,
/// the login dialog and the pet with its scripts. Every call comes from the render thread.
class INetClientHost
{
public:
    virtual ~INetClientHost() = default;

    // The notification-area icon.
    virtual void SetTrayIconList(const std::vector<int>& icons) = 0;
    virtual void AnimateTray(int intervalMs, int durationSeconds) = 0;
    virtual void StopTrayAnimation() = 0;
    virtual void SetTrayIcon(int icon) = 0;
    virtual void SetTooltipText(const std::string& text) = 0;

    // The user guide and the tip window. A guide task's Lua text is handed on as text: the guide runs it
    // in its own restricted environment.
    virtual void StopGuideTask() = 0;
    virtual void BeginGuideTask(int userId, const std::string& title, const std::string& luaText) = 0;
    virtual void SetGuideUrlEnded() = 0;
    virtual void ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs) = 0;

    // The login dialog.
    virtual bool IsLoginDialogVisible() = 0;
    virtual void ClearLoginPassword() = 0;
    virtual void ReleaseLoginThread() = 0;
    /// The server refused the automatic re-login with `result`: the user is told as for a refused login.
    virtual void TellLoginRefused(int result) = 0;

    // The pet and its scripts.
    virtual bool PetExists() = 0;
    /// Calls the script function "update_dog" with the pet and the record; false with the error text.
    virtual bool CallUpdateDog(PetDog* record, std::string& error) = 0;
    /// True when `name` is a Lua function that the content scripts defined.
    virtual bool IsScriptFunction(const std::string& name) = 0;
    /// Hands the pet's state machine an event that calls the script function `name` with the pet.
    virtual void SendScriptEvent(const std::string& name) = 0;
};

/// A host without tray, dialogs or pet: every call does nothing.
class NullNetClientHost : public INetClientHost
{
public:
    void SetTrayIconList(const std::vector<int>&) override {}
    void AnimateTray(int, int) override {}
    void StopTrayAnimation() override {}
    void SetTrayIcon(int) override {}
    void SetTooltipText(const std::string&) override {}
    void StopGuideTask() override {}
    void BeginGuideTask(int, const std::string&, const std::string&) override {}
    void SetGuideUrlEnded() override {}
    void ShowTip(const std::string&, const std::string&, int, int) override {}
    bool IsLoginDialogVisible() override { return false; }
    void ClearLoginPassword() override {}
    void ReleaseLoginThread() override {}
    void TellLoginRefused(int) override {}
    bool PetExists() override { return false; }
    bool CallUpdateDog(PetDog*, std::string&) override { return true; }
    bool IsScriptFunction(const std::string&) override { return false; }
    void SendScriptEvent(const std::string&) override {}
};
