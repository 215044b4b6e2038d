#include "ui/CLoginDlg.h"

#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Services.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinStyle.h"
#include "ui/CMessageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <algorithm>
#include <mutex>

namespace
{
constexpr int kAlreadyLoggedIn = 2;
constexpr std::size_t kShownPasswordChars = 8;
const char* const kConnectTimeoutText = "连接服务器超时，请重试。";
const char* const kUnknownErrorText = "未知错误.";

struct RefusalText
{
    int result;
    const char* text;
};
const RefusalText kRefusalTexts[] = {
    {0, "服务器系统错误.暂时无法登录."},
    {-1, "用户名不存在,或者被删除."},
    {-2, "密码错误."},
    {-3, "用户已经被锁定.暂时无法登录."},
};

std::string FirstChars(const std::string& text, std::size_t count)
{
    return QString::fromStdString(text).left(static_cast<int>(count)).toStdString();
}
} // namespace

CLoginDlg::CLoginDlg(LoginDlgContext context, QWidget* parent) : CSkinDialog(parent), context_(std::move(context))
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    background_ = art.LoginBackground();
    SetUpSkin(&background_, 1);
    StayAbovePetOnScreen();
    SetControlColour(SkinStyle::LoginPaperColour());
    setWindowFlag(Qt::Tool, false);

    AddEdit(kUserEdit, QPoint(81, 117), QSize(146, 24));
    AddEdit(kPasswordEdit, QPoint(81, 148), QSize(146, 24), true);
    AddButton(kLogin, art.FirstStrip(CDialogImages::kTextButton), QPoint(245, 200), QStringLiteral("登 录"));
    AddLink(kRegisterLink, QStringLiteral("免费注册"), QPoint(239, 121));
    AddLink(kForgotLink, QStringLiteral("取回密码"), QPoint(239, 153));
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    AddCheckBox(kRememberBox, QStringLiteral("记住密码"), QPoint(31, 202));
    AddCheckBox(kAutoLoginBox, QStringLiteral("自动登录"), QPoint(136, 203));
    setTabOrder(UserEdit(), PasswordEdit());
    CentreOverParent();

    outcomePoll_.setInterval(kOutcomePollMs);
    connect(&outcomePoll_, &QTimer::timeout, this, [this] { TakeOutcome(); });
    // The keyboard hook of the user-interface thread: Tab and Enter in any window of the client reach the dialog.
    qApp->installEventFilter(this);

    // The saved coat is put on the pet at start-up.
    std::lock_guard<std::recursive_mutex> lock(context_.settings->Mutex());
    context_.bus->Post(Msg::Coat, "%d", context_.settings->coatIndex);
}

CLoginDlg::~CLoginDlg() = default;

QLineEdit* CLoginDlg::UserEdit() const
{
    return ControlAs<QLineEdit>(kUserEdit);
}
QLineEdit* CLoginDlg::PasswordEdit() const
{
    return ControlAs<QLineEdit>(kPasswordEdit);
}
QCheckBox* CLoginDlg::RememberBox() const
{
    return ControlAs<QCheckBox>(kRememberBox);
}
QCheckBox* CLoginDlg::AutoLoginBox() const
{
    return ControlAs<QCheckBox>(kAutoLoginBox);
}

const char* CLoginDlg::ResultText(int result)
{
    for (const RefusalText& refusal : kRefusalTexts)
        if (refusal.result == result)
            return refusal.text;
    return result < 0 ? kUnknownErrorText : nullptr;
}

void CLoginDlg::OnLogin(int code)
{
    if (code == kClicked)
        StartLogin();
}

void CLoginDlg::LoginAs(const std::string& name, const std::string& password)
{
    SetUserNameText(name);
    {
        std::lock_guard<std::recursive_mutex> lock(context_.settings->Mutex());
        context_.settings->currentAccount.name = name;
        context_.settings->currentAccount.password = password;
    }
    password_ = password;
    passwordTyped_ = false;
    OnLogin(kClicked);
}

bool CLoginDlg::ShowFromTray()
{
    show();
    if (keyboardActive_)
        return false;
    keyboardActive_ = true;
    raise();
    activateWindow();
    return true;
}

void CLoginDlg::HideToTray()
{
    if (isVisible())
        hide();
    keyboardActive_ = false;
}

void CLoginDlg::ClearPassword()
{
    PasswordEdit()->clear();
}

void CLoginDlg::TellRefused(int result)
{
    keyboardActive_ = false;
    context_.system->PostLoginFailed();
    const char* text = ResultText(result);
    LogFailure(text ? text : kUnknownErrorText);
    Tell("", text ? text : kUnknownErrorText, CMessageDlg::kOkOnly);
    keyboardActive_ = true;
}

void CLoginDlg::SetUserNameText(const std::string& name)
{
    UserEdit()->setText(QString::fromStdString(name));
}

void CLoginDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kLogin:
        return OnLogin(code);
    case kClose:
        if (code == kClicked)
        {
            HideToTray();
            context_.system->PostExitRequest();
        }
        return;
    case kMinimise:
        if (code == kClicked)
            HideToTray();
        return;
    case kAutoLoginBox:
        if (AutoLoginBox()->isChecked())
            RememberBox()->setChecked(true);
        return;
    case kRememberBox:
        if (!RememberBox()->isChecked())
            AutoLoginBox()->setChecked(false);
        return;
    case kUserEdit:
        if (code == kSetFocus)
            focusOnUser_ = true;
        return;
    case kPasswordEdit:
        if (code == kSetFocus)
            focusOnUser_ = false;
        else if (code == kChange)
            passwordTyped_ = true;
        return;
    case kRegisterLink:
    case kForgotLink:
        if (code == kLinkClick)
        {
            const std::string path = id == kRegisterLink ? "/100/" : "/110/";
            context_.bus->Post(Msg::JumpUrl, "%s%s", (context_.system->GetJumpServer() + path).c_str(), "0");
            keyboardActive_ = false;
        }
        return;
    }
}

void CLoginDlg::showEvent(QShowEvent* event)
{
    CSkinDialog::showEvent(event);
    // Nothing here hides the window or opens another one while it is being shown: both wait for the event loop.
    if (context_.loggedIn && context_.loggedIn())
    {
        // Nothing to log in: the window goes away as soon as it has come.
        QTimer::singleShot(0, this, [this] { hide(); });
        return;
    }
    std::unique_lock<std::recursive_mutex> lock(context_.settings->Mutex());
    const CSystemSetting& settings = *context_.settings;
    SetUserNameText(settings.currentAccount.name);
    if (settings.autoLogin || settings.savePassword)
    {
        // A stored "remember" alone ticks its box and leaves the auto-login box as the user left it.
        RememberBox()->setChecked(true);
        if (settings.autoLogin)
            AutoLoginBox()->setChecked(true);
        PasswordEdit()->setText(
            QString::fromStdString(FirstChars(settings.currentAccount.password, kShownPasswordChars)));
        passwordTyped_ = false;
    }
    const bool autoLogin = settings.autoLogin;
    lock.unlock();
    if (autoLogin && !autoLoginDue_)
    {
        autoLoginDue_ = true;
        QTimer::singleShot(0, this,
                           [this]
                           {
                               autoLoginDue_ = false;
                               if (isVisible())
                                   StartLogin(true);
                           });
    }
}

void CLoginDlg::mousePressEvent(QMouseEvent* event)
{
    keyboardActive_ = true;
    CSkinDialog::mousePressEvent(event);
}

bool CLoginDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Every key enters the client once, at its window: that is where the hook looks at it.
    if (watched->isWindowType() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        OnKeyboardHook(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    return CSkinDialog::eventFilter(watched, event);
}

bool CLoginDlg::OnKeyboardHook(QObject* window, const QKeyEvent& key)
{
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Only while the dialog is up with the keyboard: a hidden dialog starts nothing.
    if (!(tab || enter) || !keyboardActive_ || !isVisible())
        return false;
    if (key.type() == QEvent::KeyPress)
    {
        // Tab moves between the two edits alone: its press does not walk the focus through the boxes and links.
        return tab && window == static_cast<QObject*>(windowHandle());
    }
    if (key.isAutoRepeat())
        return false;
    if (tab)
        ToggleEditFocus();
    else
        StartLogin();
    return false;
}

void CLoginDlg::ToggleEditFocus()
{
    const bool wasOnUser = focusOnUser_;
    focusOnUser_ = !focusOnUser_;
    QLineEdit* edit = wasOnUser ? PasswordEdit() : UserEdit();
    edit->setFocus(Qt::OtherFocusReason);
    if (wasOnUser)
        edit->end(false);
    else
        edit->selectAll();
}

void CLoginDlg::reject()
{
    // Closed by the window manager: to the tray, as its minimise button does. (Escape is not routed here.)
    HideToTray();
}

bool CLoginDlg::Outdated()
{
    CSystem& system = *context_.system;
    if (!system.IsUpdateCheckOk())
        system.CheckForUpdate();
    if (!system.IsUpdateNeeded())
        return false;
    if (Tell("", "您的版本过老，点击这里免费下载新版。", CMessageDlg::kOkCancel) != 1)
        hl::Services::current().urls->open(system.GetJumpServer() + "/93000/");
    system.PostExitRequest();
    return true;
}

void CLoginDlg::StartLogin(bool automatic)
{
    if (Outdated())
        return;
    // A session that is there or under way needs no login. An account logged in elsewhere has none left here:
    // the user logs in again from this window.
    const int state = context_.connectionState ? context_.connectionState() : kNotLoggedIn;
    if (state != kNotLoggedIn && state != kLoggedInElsewhere)
    {
        hide();
        return;
    }
    const std::int64_t now = hl::Services::current().clock->nowMs();
    if (!automatic && lastClickTime_ > 1 && now - lastClickTime_ < kDebounceMs)
        return;
    lastClickTime_ = now;
    if (IsLoginPending())
        return;

    LoginRequest request;
    request.user = UserEdit()->text().toStdString();
    if (request.user.empty())
    {
        keyboardActive_ = false;
        Tell("", "请输入用户名.", CMessageDlg::kOkOnly);
        keyboardActive_ = true;
        return;
    }
    std::unique_lock<std::recursive_mutex> lock(context_.settings->Mutex());
    CSystemSetting& settings = *context_.settings;
    request.typed = passwordTyped_;
    request.password = passwordTyped_ ? PasswordEdit()->text().toStdString() : settings.currentAccount.password;
    if (request.password.empty())
    {
        lock.unlock();
        keyboardActive_ = false;
        Tell("", "请输入密码.", CMessageDlg::kOkOnly);
        keyboardActive_ = true;
        return;
    }
    settings.autoLogin = AutoLoginBox()->isChecked();
    settings.savePassword = RememberBox()->isChecked();
    // A login from this window always goes online.
    settings.offline = false;
    request.server = settings.server;
    request.port = settings.port;
    lock.unlock();

    userName_ = request.user;
    password_ = request.password;
    if (!context_.worker->Start(request))
    {
        Tell("错误", "无法创建登录任务", CMessageDlg::kOkOnly);
        return;
    }
    outcomePoll_.start();
}

void CLoginDlg::TakeOutcome()
{
    std::optional<LoginOutcome> outcome = context_.worker->TakeOutcome();
    if (!outcome)
        return;
    outcomePoll_.stop();
    Apply(*outcome, userName_);
}

void CLoginDlg::Apply(const LoginOutcome& outcome, const std::string& user)
{
    if (outcome.kind == LoginOutcome::Kind::Skipped)
        return;
    // A failed login, automatic or the user's own, is told at once; the dialog stays up for the next try.
    if (outcome.kind == LoginOutcome::Kind::ConnectFailed)
    {
        LogFailure(kConnectTimeoutText);
        Tell("", kConnectTimeoutText, CMessageDlg::kOkOnly);
        return;
    }
    if (outcome.result == kAlreadyLoggedIn)
        return;
    password_ = outcome.password;
    // The network client also answers 1 when it could not ask the server at all: only a login that gave
    // the session a user id is a success.
    if (outcome.result > 0 && outcome.loggedIn)
    {
        KeepAccount(user);
        hide();
        lastClickTime_ = -1;
        return;
    }
    TellRefused(outcome.result);
}

void CLoginDlg::KeepAccount(const std::string& user)
{
    std::lock_guard<std::recursive_mutex> lock(context_.settings->Mutex());
    CSystemSetting& settings = *context_.settings;
    if (settings.autoLogin)
        settings.savePassword = true;
    // Without "记住密码" no password stays behind, not even one kept for an earlier account.
    settings.currentAccount.password = settings.savePassword ? password_ : std::string();
    settings.currentAccount.name = user;
    if (settings.SaveConfigFile(std::string()) != 0)
        context_.bus->Post(Msg::ConsoleLine, "%s%s", ("cannot save " + settings.configPath).c_str(), "light red");
}

void CLoginDlg::LogFailure(const std::string& text)
{
    context_.bus->Post(Msg::ConsoleLine, "%s%s", ("login failed: " + text).c_str(), "light red");
}

int CLoginDlg::Tell(const std::string& title, const std::string& text, int mode)
{
    if (context_.messageBox)
        return context_.messageBox(title, text, mode);
    CMessageDlg box;
    return box.Show(title, text, mode);
}
