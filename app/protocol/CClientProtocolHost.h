#pragma once
#include "app/protocol/IProtocolHost.h"

#include <functional>

/// The protocol's host in the running client: the pet and its script host, the settings, the network
/// client, the console, the system singleton and the frame listener's close sequence. The main-menu, tip,
/// login and particle-editor dialogs, the statistics log and the toys' physics are not part of the client
/// yet: their commands leave a console line and do nothing else.
class CClientProtocolHost : public IProtocolHost
{
public:
    bool IsScriptFunction(const std::string& name) override;
    void RaiseScriptEvent(const std::string& function) override;
    void CallScript(const std::string& function, const std::string* param) override;

    void HideMainMenu() override;
    void BringMainMenuToFront() override;
    void ShowParticleEditor() override;
    void SlideOutTip() override;
    void ShowConsole(bool shown) override;
    void Login(const std::string& name, const std::string& password) override;

    void SetPauseGrowth(bool paused) override;
    void SetConnectionState(int state) override;
    void WriteStatistics(const std::string& text) override;
    void UploadStatistics(const StatisticsFilter& filter) override;
    void ResetToyBody() override;

    std::string VersionString() override;
    std::string WorkDirectory() override;
    void RequestExit() override;

    /// How the particle editor is shown; the client sets it when it creates the editor.
    static void SetParticleEditorShow(std::function<void()> show);

    /// Logs in through the login dialog; set once the dialogs exist.
    std::function<void(const std::string&, const std::string&)> loginThroughDialog;

private:
    static void Unavailable(const char* what);
};
