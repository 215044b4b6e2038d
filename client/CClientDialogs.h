#pragma once
#include "app/dialogs/CModelessDialog.h"
#include "ui/CLoginDlg.h"
#include "ui/CSetupDlg.h"

#include <functional>
#include <memory>

class CLoginThread;
class CMessageSystem;
class CNetImpl;
class CSystem;
class CSystemSetting;

/// The client's dialogs: the login and settings dialogs join the dialog registry (made hidden at start-up,
/// destroyed at exit, after the shared artwork is drawn), and the modal ones are run from here. Every call
/// comes from the user-interface (render) thread.
class CClientDialogs
{
public:
    /// What the settings dialog does to the pet window.
    struct PetWindow
    {
        std::function<bool(int, int)> applySize;
        std::function<bool(unsigned)> postCommand;
    };

    /// Everything outlives the dialogs.
    CClientDialogs(CNetImpl& net, CSystemSetting& settings, CSystem& system, CMessageSystem& bus);
    ~CClientDialogs();

    /// Joins the registry; the dialogs are made when the application creates its modeless dialogs.
    void Register(PetWindow petWindow);
    void Unregister();

    /// The first frame's login dialog, shown without taking the keyboard.
    void ShowLoginDialog();
    void HideLoginToTray();
    /// Message 21: out of the tray, or raised when it was already up.
    void RaiseLoginDialog();
    /// The login menu command: the dialog counts as not restored, so it always comes out of the tray and
    /// takes the keyboard, also when it was up already.
    void ShowLoginFromTray();
    bool IsLoginDialogVisible() const;
    void ClearLoginPassword();
    /// A page's login link: logs in as that account through the login dialog.
    void LoginAs(const std::string& name, const std::string& password);
    /// The settings dialog, shown without taking the keyboard.
    void ShowSettings();
    /// The exit question; 1 when the user confirms.
    int RunExitDialog();
    void RunAbout();
    /// The notice that a command needs a login; 1 however it ends.
    int RunLoginNotice();

    CLoginDlg* LoginDialog() const { return login_.Get(); }
    CSetupDlg* SetupDialog() const { return setup_.Get(); }
    CLoginThread& LoginWorker() { return *worker_; }

private:
    /// The shared artwork as the registry sees it.
    class Artwork : public IModelessDialog
    {
    public:
        void Create() override;
        void Destroy() override;
    };

    CNetImpl& net_;
    CSystemSetting& settings_;
    CSystem& system_;
    CMessageSystem& bus_;
    std::unique_ptr<CLoginThread> worker_;
    PetWindow petWindow_;
    Artwork artwork_;
    CModelessDialog<CLoginDlg> login_;
    CModelessDialog<CSetupDlg> setup_;
};
