#include "app/client/CLoginThread.h"

#include "app/CMessageSystem.h"
#include "app/MessageIds.h"
#include "app/net/CNetImpl.h"
#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "platform/Services.h"

#include <algorithm>
#include <exception>

namespace
{
constexpr int kAlreadyLoggedIn = 2;
constexpr unsigned kPauseStepMs = 100;
constexpr const char* kCaption = "翻滚仔";
constexpr const char* kConnectTimeoutText = "连接服务器超时，请重试。";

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
constexpr const char* kUnknownErrorText = "未知错误.";
} // namespace

CLoginThread::CLoginThread(CNetImpl& net, CSystemSetting& settings, CSystem& system, CMessageSystem& bus)
    : net_(net), settings_(settings), system_(system), bus_(bus)
{
}

CLoginThread::~CLoginThread()
{
    stopping_ = true;
    Wait();
}

bool CLoginThread::Start(const std::string& user, const std::string& password, bool typed)
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    thread_ = std::thread(
        [this, user, password, typed]
        {
            // Nothing may escape a thread; a failure here is a failed login attempt, logged.
            try
            {
                Run(user, password, typed);
            }
            catch (const std::exception& e)
            {
                bus_.Post(Msg::ConsoleLine, "%s%s", (std::string("login thread: ") + e.what()).c_str(), "light red");
            }
            running_ = false;
        });
    return true;
}

void CLoginThread::Wait()
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (thread_.joinable())
        thread_.join();
}

const char* CLoginThread::ResultText(int result)
{
    for (const RefusalText& refusal : kRefusalTexts)
        if (refusal.result == result)
            return refusal.text;
    return result < 0 ? kUnknownErrorText : nullptr;
}

void CLoginThread::Run(const std::string& user, std::string password, bool typed)
{
    // A session that has logged in but has no pet record yet still shows state 0; connecting again
    // would tear it down.
    if (net_.GetConnectionState() != CNetImpl::kNotLoggedIn || net_.IsLoggedIn())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        settings_.offline = false;
    }
    if (!ConnectWithRetries())
        return;
    const int result = net_.Login(user, password, typed);
    if (result == kAlreadyLoggedIn)
        return;
    // The network client also answers 1 when it could not ask the server at all, and the server answers
    // 1 for a good login: only a login that gave us a user id counts as one.
    if (result > 0 && net_.IsLoggedIn())
    {
        KeepAccount(user, password);
        return;
    }
    system_.PostLoginFailed();
    if (const char* text = ResultText(result))
        Tell(text);
}

bool CLoginThread::ConnectWithRetries()
{
    for (int attempt = 1;; ++attempt)
    {
        std::string server;
        unsigned short port = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
            server = settings_.server;
            port = settings_.port;
        }
        if (net_.Connect(server, port) == 0)
            return true;
        if (attempt == kConnectTries)
        {
            Tell(kConnectTimeoutText);
            return false;
        }
        Pause(kRetryDelayMs);
        if (stopping_)
            return false;
    }
}

void CLoginThread::Pause(unsigned ms)
{
    hl::IClock& clock = *hl::Services::current().clock;
    for (unsigned slept = 0; slept < ms && !stopping_; slept += kPauseStepMs)
        clock.sleepMs(std::min(kPauseStepMs, ms - slept));
}

void CLoginThread::KeepAccount(const std::string& user, const std::string& digest)
{
    std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
    settings_.currentAccount.name = user;
    if (settings_.autoLogin)
        settings_.savePassword = true;
    // Without "keep password" no digest stays behind, not even one kept for an earlier account.
    settings_.currentAccount.password = settings_.savePassword ? digest : std::string();
    if (settings_.SaveConfigFile(std::string()) != 0)
        bus_.Post(Msg::ConsoleLine, "%s%s", ("cannot save " + settings_.configPath).c_str(), "light red");
}

void CLoginThread::Tell(const char* text)
{
    hl::Services::current().messageBox->show(text, kCaption, hl::MB_OK);
}
