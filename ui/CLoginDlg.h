#pragma once
#include "skin/CSkinDialog.h"
#include "ui/ILoginWorker.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>

class CMessageSystem;
class CSystem;
class CSystemSetting;
class QCheckBox;
class QKeyEvent;
class QLineEdit;

/// What the login dialog works with besides its window. Everything outlives the dialog.
struct LoginDlgContext
{
    CSystemSetting* settings = nullptr;
    CSystem* system = nullptr;
    CMessageSystem* bus = nullptr;
    ILoginWorker* worker = nullptr;
    /// The network client's connection state (0 none, 1 logged in, 3 reconnecting, 5 logging in, 6 elsewhere).
    std::function<int()> connectionState;
    /// Whether a user is logged in.
    std::function<bool()> loggedIn;
    /// Message boxes (title, text, mode) -> as CMessageDlg::Show; the skinned box when empty.
    std::function<int(const std::string&, const std::string&, int)> messageBox;
};

/// The window through which the user logs the pet's account in. The login runs on the worker; its outcome
/// comes back to this window, on the user-interface thread, which tells the user, keeps the account in the
/// settings and hides itself.
class CLoginDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kLogin = 2067,
        kMinimise = 2071,
        kClose = 2063,
        kUserEdit = 2048,
        kPasswordEdit = 2051,
        kRegisterLink = 2053,
        kForgotLink = 2055,
        kRememberBox = 2044,
        kAutoLoginBox = 1016,
    };
    /// The network client's connection states the dialog tells apart.
    static constexpr int kNotLoggedIn = 0;
    static constexpr int kLoggedInElsewhere = 6;
    /// Presses of the login button closer together than this start one login.
    static constexpr std::int64_t kDebounceMs = 200;
    /// How often the window looks for the worker's outcome.
    static constexpr int kOutcomePollMs = 20;

    explicit CLoginDlg(LoginDlgContext context, QWidget* parent = nullptr);
    ~CLoginDlg() override;

    /// The login button's handler: a login starts on the click (code 0) only.
    void OnLogin(int code);
    /// Logs in as this account (its password already the stored digest), as the account of the settings:
    /// what a page's login link asks for.
    void LoginAs(const std::string& name, const std::string& password);
    /// Shows the dialog; the first time since it went to the tray it also takes the keyboard and comes to
    /// the front, and returns true.
    bool ShowFromTray();
    void SetRestored(bool restored) { keyboardActive_ = restored; }
    /// The minimise action: to the tray.
    void HideToTray();
    void ClearPassword();
    /// Tells the user that the server refused a login (the login-failed notice to the main window and the
    /// result's text in a message box).
    void TellRefused(int result);
    void SetUserNameText(const std::string& name);
    void SetPasswordEdited(bool typed) { passwordTyped_ = typed; }
    bool IsPasswordEdited() const { return passwordTyped_; }
    bool IsKeyboardActive() const { return keyboardActive_; }
    /// A login was started (or is due to start at a showing) and its outcome is not applied yet.
    bool IsLoginPending() const { return autoLoginDue_ || outcomePoll_.isActive(); }

    /// The text shown for a login result that failed, or null for one that has none.
    static const char* ResultText(int result);

    QLineEdit* UserEdit() const;
    QLineEdit* PasswordEdit() const;
    QCheckBox* RememberBox() const;
    QCheckBox* AutoLoginBox() const;

protected:
    void OnCommand(int id, int code) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    /// The keyboard hook: sees the keys of every window of the client.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    /// Tab and Enter wherever they are pressed in the client while the dialog is up; true when the key is
    /// used up here.
    bool OnKeyboardHook(QObject* window, const QKeyEvent& key);
    /// Tab: from the user edit to the password edit (caret at its end), else to the user edit (all selected).
    void ToggleEditFocus();
    /// `automatic`: started by the dialog itself (the auto-login of its showing), not the user.
    void StartLogin(bool automatic = false);
    /// The update check and its notice; true when the client must close instead of logging in.
    bool Outdated();
    void TakeOutcome();
    void Apply(const LoginOutcome& outcome, const std::string& user);
    void KeepAccount(const std::string& user);
    int Tell(const std::string& title, const std::string& text, int mode);
    /// The failure's text on the debug console too, where it stays after the box is closed.
    void LogFailure(const std::string& text);

    LoginDlgContext context_;
    QPixmap background_;
    std::string userName_;
    std::string password_;
    std::int64_t lastClickTime_ = -1;
    bool focusOnUser_ = false;
    bool keyboardActive_ = true;
    bool passwordTyped_ = true;
    bool autoLoginDue_ = false;
    QTimer outcomePoll_;
};
