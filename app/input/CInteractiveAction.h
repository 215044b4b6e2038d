#pragma once
#include "app/input/IDownloadGate.h"
#include "app/input/IInteractivePet.h"
#include "app/input/IInteractiveUi.h"
#include "app/input/JumpUrl.h"
#include "app/window/IPetWindowHost.h"
#include "bus/BaseAction.h"

#include <functional>
#include <memory>

class CSystemSetting;
class SoundManager;

/// The bus's frame handler for ids 1 to 26: the pet window's geometry, the mouse reactions handed to the
/// scripts, the shortcut bar, the tip window, jump links in the main-menu browser, the login dialog, sounds
/// and the tray balloon. It runs last in every dispatch, so the mouse messages stay visible to the other
/// handlers until it takes them.
class CInteractiveAction : public BaseAction
{
public:
    CInteractiveAction();
    ~CInteractiveAction() override;

    /// The program-wide handler (created on first use).
    static CInteractiveAction& Instance();

    /// Stores the pet window and points the sound manager at it and at the content's sound folder.
    void SetWindow(HWND window);
    HWND GetWindow() const { return petWindow_; }

    void SetPetWindowHost(std::unique_ptr<IPetWindowHost> window) { window_ = std::move(window); }
    void SetPet(std::unique_ptr<IInteractivePet> pet) { pet_ = std::move(pet); }
    void SetUi(std::unique_ptr<IInteractiveUi> ui) { ui_ = std::move(ui); }
    /// Without a gate of its own the handler answers for files that are present (CLocalDownloadGate).
    void SetDownloadGate(std::unique_ptr<IDownloadGate> gate) { gate_ = std::move(gate); }
    /// Null means the program-wide one.
    void SetSettings(CSystemSetting* settings) { settings_ = settings; }
    void SetSoundManager(SoundManager* sound) { sound_ = sound; }
    /// Whether a user is logged in (timed sounds play only then).
    void SetLoginCheck(std::function<bool()> loggedIn) { loggedIn_ = std::move(loggedIn); }
    /// The jump-link server, the account and the version that jump links are completed with.
    void SetJumpContext(std::function<JumpUrlContext()> context) { jumpContext_ = std::move(context); }

    void ProcessMessages(CMessageSystem* bus) override;

protected:
    void Act(int id, const ParamList& params) override;

private:
    void Resize(const ParamList& p);
    void Move(const ParamList& p);
    void OpenJumpUrl(const ParamList& p);
    void ControlSound(const ParamList& p);
    void AddTimedSound(const ParamList& p);
    void ShowBalloon(const ParamList& p);
    void CallScript(const char* function);
    CSystemSetting& Settings();
    SoundManager& Sound();
    void Log(const std::string& text);

    HWND petWindow_ = 0;
    CMessageSystem* bus_ = nullptr;
    std::unique_ptr<IPetWindowHost> window_;
    std::unique_ptr<IInteractivePet> pet_;
    std::unique_ptr<IInteractiveUi> ui_;
    std::unique_ptr<IDownloadGate> gate_;
    CSystemSetting* settings_ = nullptr;
    SoundManager* sound_ = nullptr;
    std::function<bool()> loggedIn_;
    std::function<JumpUrlContext()> jumpContext_;
};
