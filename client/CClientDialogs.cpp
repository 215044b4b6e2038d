/*
 * Owns the client's login worker and the login and settings dialogs, which the registry makes and
 * destroys through factory lambdas. It also runs the modal exit, about and login-notice dialogs on
 * the stack. The factories read the network, settings, system and bus references given at
 * construction. The settings factory copies the pet-window hooks stored by Register, so Register
 * must run before that dialog is made. The shared artwork is registered first and unregistered
 * last.
 */
#include "client/CClientDialogs.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/net/CNetImpl.h"
#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "client/CLoginThread.h"
#include "platform/DesktopEntry.h"
#include "skin/CDialogImages.h"
#include "ui/CAboutDlg.h"
#include "ui/CExitDlg.h"
#include "ui/CLoginNotify.h"
#include "ui/tray/CTrayIconArt.h"

// The registry treats the artwork like a dialog: its create call loads the shared dialog images
// and its destroy call releases them.
void CClientDialogs::Artwork::Create()
{
    CDialogImages::Instance().Load();
}

void CClientDialogs::Artwork::Destroy()
{
    CDialogImages::Instance().Release();
}

CClientDialogs::CClientDialogs(CNetImpl& net, CSystemSetting& settings, CSystem& system, CMessageSystem& bus)
    : net_(net), settings_(settings), system_(system), bus_(bus), worker_(std::make_unique<CLoginThread>(net, bus)),
      login_(
          [this]
          {
              LoginDlgContext context;
              context.settings = &settings_;
              context.system = &system_;
              context.bus = &bus_;
              context.worker = worker_.get();
              // Connection and login state are read from the network at each call, not copied.
              context.connectionState = [this] { return net_.GetConnectionState(); };
              context.loggedIn = [this] { return net_.IsLoggedIn(); };
              return std::make_unique<CLoginDlg>(std::move(context));
          }),
      setup_(
          [this]
          {
              SetupDlgContext context;
              context.settings = &settings_;
              context.bus = &bus_;
              context.loggedIn = [this] { return net_.IsLoggedIn(); };
              context.screenWidth = [this] { return system_.GetScreenWidth(); };
              // These are copies of the hooks that Register stored; a dialog made before Register
              // would get empty functions.
              context.applyWindowSize = petWindow_.applySize;
              context.postCommand = petWindow_.postCommand;
              context.selectTrayIcon = [this] { net_.SelectTrayIcon(); };
              // The work folder, version and autostart folder are taken once, when the dialog is
              // made.
              context.workDirectory = system_.GetWorkDirectory();
              context.version = system_.GetVersionString();
              context.autostartFolder = AutostartFolder();
              context.programIcon = [] { return CTrayIconArt::Image(CTrayIconArt::kLoggedIn, 48); };
              return std::make_unique<CSetupDlg>(std::move(context));
          })
{
}

CClientDialogs::~CClientDialogs()
{
    Unregister();
    // The worker's thread ends before the windows that wait for it.
    worker_.reset();
}

void CClientDialogs::Register(PetWindow petWindow)
{
    // The hooks are stored before the dialogs register, so any dialog the registry makes
    // afterwards sees them.
    petWindow_ = std::move(petWindow);
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Register("CDialogImages", &artwork_);
    registry.Register("CLoginDlg", &login_);
    registry.Register("CSetupDlg", &setup_);
}

void CClientDialogs::Unregister()
{
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Unregister("CSetupDlg");
    registry.Unregister("CLoginDlg");
    registry.Unregister("CDialogImages");
}

void CClientDialogs::ShowLoginDialog()
{
    if (CLoginDlg* login = login_.Get())
        login->ShowWithoutActivating();
}

void CClientDialogs::HideLoginToTray()
{
    if (CLoginDlg* login = login_.Existing())
        login->HideToTray();
}

void CClientDialogs::RaiseLoginDialog()
{
    CLoginDlg* login = login_.Get();
    if (login && !login->ShowFromTray())
        login->raise();
}

void CClientDialogs::ShowLoginFromTray()
{
    if (CLoginDlg* login = login_.Get())
    {
        login->SetRestored(false);
        login->ShowFromTray();
    }
}

bool CClientDialogs::IsLoginDialogVisible() const
{
    // False when no dialog exists; otherwise the dialog's visibility.
    return login_.Existing() && login_.Existing()->isVisible();
}

void CClientDialogs::ClearLoginPassword()
{
    if (CLoginDlg* login = login_.Get())
        login->ClearPassword();
}

void CClientDialogs::LoginAs(const std::string& name, const std::string& password)
{
    if (CLoginDlg* login = login_.Get())
        login->LoginAs(name, password);
}

void CClientDialogs::ShowSettings()
{
    if (CSetupDlg* setup = setup_.Get())
        setup->ShowWithoutActivating();
}

int CClientDialogs::RunExitDialog()
{
    // Each modal dialog lives on the stack for the length of Run, and its result is returned
    // unchanged.
    CExitDlg dialog(settings_);
    return dialog.Run();
}

void CClientDialogs::RunAbout()
{
    // The version is passed as four numbers: major, minor, build and revision.
    const int version[4] = {system_.major(), system_.minor(), system_.build(), system_.revision()};
    CAboutDlg dialog(version, system_.GetJumpServer());
    dialog.Run();
}

int CClientDialogs::RunLoginNotice()
{
    CLoginNotify dialog(bus_, system_.GetJumpServer());
    return dialog.Run();
}
