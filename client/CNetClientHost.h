#pragma once
#include "app/net/INetClientHost.h"

class CClientDialogs;
class CPetUserGuide;

/// The running client's side of the network client: the pet and its scripts, the login dialog, the tip
/// window, the tray icon and the user guide.
/// Every call comes from the render thread.
class CNetClientHost : public INetClientHost
{
public:
    /// The dialogs (null: none) outlive the render loop that calls this host.
    void SetDialogs(CClientDialogs* dialogs) { dialogs_ = dialogs; }
    /// The user guide (null: none); it outlives the render loop too.
    void SetGuide(CPetUserGuide* guide) { guide_ = guide; }

    void SetTrayIconList(const std::vector<int>& icons) override;
    void AnimateTray(int intervalMs, int durationSeconds) override;
    void StopTrayAnimation() override;
    void SetTrayIcon(int icon) override;
    void SetTooltipText(const std::string& text) override;

    void StopGuideTask() override;
    void BeginGuideTask(int userId, const std::string& title, const std::string& luaText) override;
    void SetGuideUrlEnded() override;
    void ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs) override;

    bool IsLoginDialogVisible() override;
    void ClearLoginPassword() override;
    void ReleaseLoginThread() override;
    void TellLoginRefused(int result) override;

    bool PetExists() override;
    bool CallUpdateDog(PetDog* record, std::string& error) override;
    bool IsScriptFunction(const std::string& name) override;
    void SendScriptEvent(const std::string& name) override;

private:
    CClientDialogs* dialogs_ = nullptr;
    CPetUserGuide* guide_ = nullptr;
};
