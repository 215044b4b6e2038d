/*
 * Keeps the client's network link and login state. Connect builds a set of channels from a library
 * client object; the set is stored under a mutex and read through Snapshot copies. Callbacks from
 * the library, and Login's result, only queue work. PumpConnectionEvents runs that queue on its
 * caller's thread, applies session answers, shows due server messages and turns connection codes
 * into state changes, tooltips and tray icons through the host. The settings' offline flag,
 * guarded by the settings mutex, tells Initialize and the connect thread whether a link must still
 * be built.
 */
#include "app/net/CNetImpl.h"

#include "app/net/NetTrayChoice.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/MD5.h"
#include "platform/Services.h"

#include <OgreLogManager.h>
#include <loki/Singleton.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <sstream>

namespace
{
// Spacing between server messages shown one after another as tips.
constexpr std::uint32_t kMessageDelayMs = 2000;
// Two minutes of messages.
constexpr int kMaxWaitingMessages = 60;
// The report of a guide task that was not done: the message's type, then the user id and the task's title.
constexpr const char* kGuideTaskAbandoned = "13";
constexpr int kTipSlideMs = 1500;

// host_ points here before SetHost and after SetHost(nullptr), so it never needs a null check.
NullNetClientHost& NullHost()
{
    static NullNetClientHost host;
    return host;
}

// Hex text of the MD5 digest; Login applies it twice, hashing the first digest's hex text again.
std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}

// Library objects are freed through their own Release rather than delete. A null pointer gives an
// empty shared_ptr, which Connect treats as a failure.
template <class T> std::shared_ptr<T> Owned(T* object)
{
    return object ? std::shared_ptr<T>(object, [](T* p) { p->Release(); }) : nullptr;
}

/// Only web pages may be opened on the server's word, never files or programs.
// Web pages, and the system's own "tumblekin://" commands, which the URL opener hands to the client's own
// command handler (the checks every page's command passes); nothing else is opened.
bool IsOpenableUrl(const std::string& text)
{
    std::string lower(text.substr(0, 12));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("tumblekin://", 0) == 0;
}

// Loki's creation policy: the singleton is built on the settings and message-bus singletons.
template <class T> struct CreateNet
{
    static T* Create() { return new CNetImpl(CSystemSetting::Instance(), CMessageSystem::Instance()); }
    static void Destroy(T* p) { delete p; }
};
} // namespace

CNetImpl::CNetImpl(CSystemSetting& settings, CMessageSystem& bus)
    : settings_(settings), bus_(bus), host_(&NullHost()), factory_([] { return CreateTetherline(); })
{
}

// The connect thread is joined first because it calls Connect on this object; the channels are
// released after it has stopped.
CNetImpl::~CNetImpl()
{
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        if (connectThread_.joinable())
            connectThread_.join();
    }
    Disconnect();
}

CNetImpl& CNetImpl::Instance()
{
    return Loki::SingletonHolder<CNetImpl, CreateNet>::Instance();
}

void CNetImpl::SetHost(INetClientHost* host)
{
    host_ = host ? host : &NullHost();
}

// Returns a copy of the set: its shared_ptrs keep each channel alive for the caller even if
// Disconnect runs meanwhile.
CNetImpl::Channels CNetImpl::Snapshot() const
{
    std::lock_guard<std::mutex> lock(linkMutex_);
    return channels_;
}

bool CNetImpl::Offline()
{
    std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
    return settings_.offline;
}

std::uint32_t CNetImpl::Now() const
{
    return hl::Services::current().clock->nowMs();
}

void CNetImpl::Log(const std::string& text, const char* colour)
{
    bus_.Post(Msg::ConsoleLine, "%s%s", text.c_str(), colour);
}

void CNetImpl::SetUserId(std::int64_t id)
{
    user_.id = id;
    userId_ = id;
}

std::string CNetImpl::PetName() const
{
    // The name field need not end in a terminator, so its length is bounded by the array.
    return std::string(pet_.name, strnlen(pet_.name, sizeof pet_.name));
}

void CNetImpl::Queue(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    work_.push_back(std::move(work));
}

// Returns 0 on success or when already logged in, and 1 when the client or any channel cannot be
// made. Channels are made in the order session, message, pet data, callback, and the first failure
// stops the chain.
int CNetImpl::Connect(const std::string& server, unsigned short port)
{
    if (connectionState_ == kLoggedIn)
        return 0;
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        server_ = server;
        port_ = port;
    }
    Disconnect();
    Channels fresh;
    fresh.client = Owned(factory_());
    if (!fresh.client)
        return 1;
    fresh.codes = fresh.client->ConnectionCodes();
    // The channels made so far stay until the next Disconnect, also when a later one fails.
    const auto publish = [&]
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        channels_ = fresh;
    };
    if (!(fresh.session = Owned(fresh.client->CreateSessionChannel(server, port))) ||
        !(fresh.message = Owned(fresh.client->CreateMessageChannel(server, port))) ||
        !(fresh.petData = Owned(fresh.client->CreatePetDataChannel(server, port))) ||
        !(fresh.callback = Owned(fresh.client->CreateCallbackChannel(server, port))))
    {
        publish();
        return 1;
    }
    publish();
    return 0;
}

void CNetImpl::Disconnect()
{
    Channels old;
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        // Pending codes of the old link are cleared under the lock, so none is popped after a
        // reconnect.
        if (channels_.codes)
            channels_.codes->Clear();
        old = std::move(channels_);
        channels_ = Channels{};
    }
    // Release in the library's order; a channel still in use elsewhere goes when its last user lets go.
    old.codes.reset();
    old.callback.reset();
    old.petData.reset();
    old.session.reset();
    old.message.reset();
    old.client.reset();
}

// Returns 1 when offline or without a session channel, 2 when a user id is already set, kFailed
// for empty input, otherwise the session's result. With hashPassword the caller's password is
// replaced by its double digest. userId_ is set at once on the calling thread, but user_ and the
// login state change only when the queued ApplyLogin runs.
int CNetImpl::Login(const std::string& user, std::string& password, bool hashPassword)
{
    const Channels link = Snapshot();
    if (Offline() || !link.session)
        return 1;
    if (userId_ > 0)
        return 2;
    if (user.empty() || password.empty())
        return kFailed;
    if (hashPassword)
        password = Md5Hex(Md5Hex(password));
    Log("go_checkLogin", "light red");
    PetUser filled;
    const int result = link.session->Login(&filled, user, password);
    if (result > 0 && filled.id > 0)
        userId_ = filled.id;
    Queue([this, result, filled] { ApplyLogin(result, filled); });
    return result;
}

// loginFlag_ ends at 0 on failure and 1 on success. A sessionFlag_ of 0 becomes 2, which later
// lets a lost link move to kLoggingIn.
void CNetImpl::ApplyLogin(int result, const PetUser& filled)
{
    loginFlag_ = 0;
    if (result <= 0 || filled.id <= 0)
        return;
    user_ = filled;
    SetUserId(filled.id);
    // A new session of an account that logged in elsewhere: its first pet record completes it as any login's.
    if (connectionState_ == kLoggedInElsewhere)
        connectionState_ = kNotLoggedIn;
    loginFlag_ = 1;
    lastActivity_ = Now();
    host_->StopGuideTask();
    if (sessionFlag_ == 0)
        sessionFlag_ = 2;
    RegisterCallbacks(user_.id);
    // The logged id is cut to 32 bits.
    const std::string id = std::to_string(static_cast<std::int32_t>(user_.id));
    bus_.Post(Msg::ConsoleLine, "%s%s%s", "_checkLogin我是:", id.c_str(), "light red");
    bus_.Post(Msg::ConsoleLine, "%s%s%s", "登录成功:", id.c_str(), "light red");
    SelectTrayIcon();
}

int CNetImpl::RegisterCallbacks(std::int64_t id)
{
    const Channels link = Snapshot();
    if (Offline() || !link.callback)
        return 1;
    link.callback->Register(this, id);
    return 0;
}

// Returns 0 when no check can be made. loginFlag_ 2 marks a check in flight, so a second call
// returns 1 without asking again. The session gets loginFlag_'s address for its answer.
int CNetImpl::isLogin_async()
{
    const Channels link = Snapshot();
    if (Offline() || !link.session || !link.callback || link.callback->IsAlive() == 0 || user_.id <= 0 ||
        loginFlag_ == 0)
        return 0;
    if (loginFlag_ == 2)
        return 1;
    loginFlag_ = 2;
    Log("isLogin_async:判断是否连接", "light red");
    const int result = link.session->CheckLogin(&loginFlag_, std::string(user_.name, strnlen(user_.name, 32)));
    lastActivity_ = Now();
    return result;
}

// Starts only while offline. connecting_, read under threadMutex_, keeps it to one thread at a
// time, and a finished thread is joined before a new one starts.
void CNetImpl::StartConnectThread()
{
    if (!Offline())
        return;
    std::lock_guard<std::mutex> lock(threadMutex_);
    // One connect at a time: a second thread would tear down the link the first one is building.
    if (connecting_)
        return;
    if (connectThread_.joinable())
        connectThread_.join();
    connecting_ = true;
    connectThread_ = std::thread(
        [this]
        {
            std::string server;
            unsigned short port;
            {
                std::lock_guard<std::recursive_mutex> settingsLock(settings_.Mutex());
                server = settings_.server;
                port = settings_.port;
            }
            // If the client went online meanwhile, Connect is skipped and offline is still
            // cleared; only a failed Connect leaves it set.
            const bool failed = Offline() && Connect(server, port) == 1;
            if (!failed)
            {
                std::lock_guard<std::recursive_mutex> settingsLock(settings_.Mutex());
                settings_.offline = false;
            }
            connecting_ = false;
        });
}

// Returns 2 when already logged in and 1 otherwise: while a re-login is pending, while offline, or
// after sending one. The id kReLoginPending marks a re-login sent but not yet answered, so
// repeated calls do not send it again.
int CNetImpl::Initialize()
{
    if (user_.id == kReLoginPending)
        return 1;
    Log("NetImpl::Initialize开始", "light yellow");
    if (user_.id <= 0)
        StartConnectThread();
    if (Offline())
        return 1;
    Log("NetImpl::Initialize结束", "light yellow");
    const Channels link = Snapshot();
    if (!link.session)
    {
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        settings_.offline = true;
        return 1;
    }
    loginFlag_ = 0;
    // A lost link whose user id is positive again becomes logged in here, without a new login
    // request.
    if (connectionState_ == kConnectionLost && user_.id > 0)
        BecomeLoggedIn("AutoReLogin::我是");
    if (user_.id > 0)
        return 2;
    // A stored name re-logs in with the stored digest, both bounded because the fields need not
    // end in a terminator; without a name the client only shows that it is not logged in.
    if (user_.name[0] != '\0')
        link.session->ReLogin(&user_, std::string(user_.name, strnlen(user_.name, 32)),
                              std::string(user_.passwordDigest, strnlen(user_.passwordDigest, 161)));
    else
    {
        connectionState_ = kNotLoggedIn;
        host_->SetTooltipText("翻滚仔未登录");
    }
    SetUserId(kReLoginPending);
    return 1;
}

void CNetImpl::BecomeLoggedIn(const char* logLine)
{
    host_->StopGuideTask();
    loginFlag_ = 1;
    lastActivity_ = Now();
    RegisterCallbacks(user_.id);
    host_->SetTooltipText("我是" + PetName());
    // The log colour follows the caller: lines starting with 'A' are yellow, the rest red.
    Log(logLine, logLine[0] == 'A' ? "light yellow" : "light red");
    connectionState_ = kLoggedIn;
    SelectTrayIcon();
}

void CNetImpl::UpdateLoginState()
{
    if (user_.id > 0)
        BecomeLoggedIn("UpdateLoginState:我是");
}

// kConnectionLost always goes offline and drops the user id, while kLoggingIn does so only when
// sessionFlag_ is 0. Any other state is only stored.
void CNetImpl::SetConnectionState(int state)
{
    connectionState_ = state;
    const auto goOffline = [this]
    {
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        settings_.offline = true;
    };
    if (state == kConnectionLost)
    {
        SelectTrayIcon();
        goOffline();
        host_->SetTooltipText("我是" + PetName() + ",正在连接服务器");
        SetUserId(0);
    }
    else if (state == kLoggingIn && sessionFlag_ == 0)
    {
        goOffline();
        host_->SetTooltipText(PetName() + "狗狗正在登录");
        SetUserId(0);
        SelectTrayIcon();
    }
}

// Several icons are animated at NetTrayChoice's interval (with -1 as the second argument), while a
// single icon stops the animation. Choose must return at least one icon, because front() is read.
void CNetImpl::SelectTrayIcon()
{
    NetTrayChoice::Inputs in;
    in.connectionState = connectionState_;
    in.loggedIn = user_.id > 0;
    {
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        in.pauseGrowth = settings_.pauseGrowth;
        in.doNotDisturb = settings_.doNotDisturb;
    }
    const std::vector<int> icons = NetTrayChoice::Choose(in, pet_);
    if (icons.size() > 1)
    {
        host_->SetTrayIconList(icons);
        host_->AnimateTray(NetTrayChoice::kIntervalMs, -1);
        return;
    }
    host_->StopTrayAnimation();
    host_->SetTrayIcon(icons.front());
}

// Queued work runs first, so login and pet records from callbacks are in place before the session
// answers and due messages. At most one connection code is handled per call.
void CNetImpl::PumpConnectionEvents()
{
    const Channels link = Snapshot();
    RunQueuedWork();
    if (link.session)
    {
        const std::int64_t before = user_.id;
        link.session->ApplyAnswers();
        if (user_.id != before)
            SetUserId(user_.id);
        if (const std::optional<int> refused = link.session->TakeReLoginRefusal())
            ApplyReLoginRefusal(*refused);
    }
    RunDueMessages();
    int code = 0;
    std::string reason;
    if (link.codes && link.codes->Pop(code, reason))
    {
        // What broke the link (a malformed frame is a protocol error of the server) or kept it from being made
        // (a refused handshake, a timeout) is worth a line of its own, in the engine's log too: the login box
        // only says that the server was not reached.
        if (!reason.empty())
        {
            const std::string line =
                (code == ConnectionCodeQueue::kLost ? "pet server link closed: " : "pet server not reached: ") + reason;
            Log(line, "light red");
            if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
                log->logMessage("CNetImpl: " + line);
        }
        HandleConnectionCode(code);
    }
}

void CNetImpl::RunQueuedWork()
{
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(work_);
    }
    for (auto& step : work)
        step();
}

void CNetImpl::RunDueMessages()
{
    const std::uint32_t now = Now();
    // The signed difference survives the 32-bit millisecond wrap: with due 0xFFFFFF00 and now
    // 0x100 it gives 512, so the message is due.
    while (!dueMessages_.empty() && static_cast<std::int32_t>(now - dueMessages_.front().due) >= 0)
    {
        const std::shared_ptr<PetMessage> message = dueMessages_.front().message;
        dueMessages_.pop_front();
        // Lowering the waiting count frees a slot for OnMessageList. A message HandleMessage does
        // not take shows as a tip for its own display time.
        waitingMessages_.fetch_sub(1);
        if (!HandleMessage(*message))
            host_->ShowTip(std::string(message->title, strnlen(message->title, sizeof message->title)),
                           std::string(message->body, strnlen(message->body, sizeof message->body)),
                           message->displayTime, kTipSlideMs);
    }
}

// Every code is logged at the end; an unknown code changes nothing else.
void CNetImpl::HandleConnectionCode(int code)
{
    const std::string name = "我是" + PetName();
    switch (code)
    {
    case ConnectionCodeQueue::kConnectFailed:
        if (FullyLoggedIn())
        {
            Log("ConnectionLostExceptionL", "light red");
            SetConnectionState(kConnectionLost);
            host_->SetTooltipText(name + ",与服务器断开连接");
        }
        Log("gogoogogoogoogDog ConnectFailedExceptionL", "light green");
        break;
    case ConnectionCodeQueue::kRefused:
        if (FullyLoggedIn())
            Log("ConnectionLostExceptionL", "light red");
        Log("gogoogogoogoogDog ConnectionRefusedExceptionL", "light green");
        break;
    case ConnectionCodeQueue::kLost:
        Log("gogoogogoogoogDog ConnectionLostExceptionL", "light green");
        if (FullyLoggedIn())
        {
            Log("ConnectionLostExceptionL", "light red");
            SetConnectionState(kConnectionLost);
        }
        // A session logged in by hand (sessionFlag_ 2) drops to kLoggingIn unless the login dialog
        // is showing.
        if (sessionFlag_ == 2 && !host_->IsLoginDialogVisible())
            SetConnectionState(kLoggingIn);
        break;
    default:
        break;
    }
    // A link that fails while reconnecting takes any unanswered re-login with it: the next back-off step
    // must connect again rather than wait for an answer that cannot come.
    const bool linkDown = code == ConnectionCodeQueue::kConnectFailed || code == ConnectionCodeQueue::kRefused ||
                          code == ConnectionCodeQueue::kLost;
    // Take a kLost while kLoggingIn with the id kReLoginPending: offline is set and the id
    // cleared. The next Initialize then starts the connect thread and sends a re-login again
    // instead of returning early.
    if (linkDown && (connectionState_ == kConnectionLost || connectionState_ == kLoggingIn))
    {
        {
            std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
            settings_.offline = true;
        }
        if (user_.id == kReLoginPending)
            SetUserId(0);
    }
    bus_.Post(Msg::ConsoleLine, "%s%s",
              ("===================ExceptionL ID: " + std::to_string(code) + "=============================").c_str(),
              "light green");
}

int CNetImpl::Logout()
{
    const Channels link = Snapshot();
    if (Offline() || !link.session)
        return 1;
    link.session->Logout(user_.id);
    return 0;
}

bool CNetImpl::SendText(const PetMessage* message)
{
    const Channels link = Snapshot();
    if (!link.message || message == nullptr)
        return false;
    link.message->SendText(std::string(message->title, strnlen(message->title, sizeof message->title)));
    return true;
}

// Returns 1 on failure. On first use it fetches the pet list and keeps the first pet, returning 0
// when there is none; otherwise it returns the low byte of the server's answer.
unsigned char CNetImpl::SendPetAction(int code)
{
    const Channels link = Snapshot();
    if (Offline() || !link.petData || user_.id == 0)
        return 1;
    if (pet_.id == 0)
    {
        std::vector<PetDog> dogs;
        if (link.petData->FetchPets(&dogs, user_.id) != 0)
            return 1;
        if (dogs.empty())
            return 0;
        pet_ = dogs.front();
    }
    return static_cast<unsigned char>(link.petData->SendAction(pet_.id, code) & 0xFF);
}

void CNetImpl::updateDog(const std::vector<PetDog>& dogs)
{
    Queue([this, dogs] { ApplyDogs(dogs); });
}

// Each record is assigned in turn, then the first one wins when logged in; while logged out the
// last record stays cached.
void CNetImpl::ApplyDogs(const std::vector<PetDog>& dogs)
{
    lastActivity_ = lastUpdate_ = Now();
    Log("updateDog1", "light red");
    for (const PetDog& dog : dogs)
        pet_ = dog;
    if (dogs.empty() || user_.id <= 0)
        return;
    Log("updateDog2 我是", "light red");
    pet_ = dogs.front();
    // While not logged in, the working flag is forced to '0' before the tooltip reads it.
    if (connectionState_ == kNotLoggedIn)
        pet_.SetStatusFlag(PetDog::kWorkingFlag, '0');
    std::string tooltip = "我是" + PetName();
    if (pet_.StatusFlag(PetDog::kWorkingFlag) == '1')
        tooltip += ":正在打工";
    if (pet_.name[0] != '\0')
        sessionFlag_ = 1;
    SelectTrayIcon();
    host_->SetTooltipText(tooltip);
    if (host_->PetExists())
    {
        // The first record after a login completes that login: the settings take the coat and dog
        // type, and the state becomes kLoggedIn.
        if (connectionState_ == kNotLoggedIn)
        {
            ApplyFirstDogRecord();
            connectionState_ = kLoggedIn;
        }
        std::string error;
        // A script's fault is the content's, for the engine's log; the record stays cached.
        if (!host_->CallUpdateDog(&pet_, error))
            if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
                log->logMessage("NetIMpl::updateDog luabind call_function failed:" + error);
    }
    PostDirtyState();
}

void CNetImpl::ApplyFirstDogRecord()
{
    host_->ReleaseLoginThread();
    if (!host_->PetExists())
        return;
    lastActivity_ = Now();
    pet_.SetStatusFlag(PetDog::kWorkingFlag, '0');
    bus_.Post(Msg::Coat, "%d", static_cast<int>(pet_.color));
    std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
    settings_.coatIndex = pet_.color;
    settings_.dogType = pet_.dogType;
}

// The dirt level is the flag's digit, so '3' gives 3; any other character, or kNotLoggedIn, gives
// 0.
void CNetImpl::PostDirtyState()
{
    int level = 0;
    const char flag = pet_.StatusFlag(PetDog::kDirtFlag);
    if (connectionState_ != kNotLoggedIn && flag >= '0' && flag <= '9')
        level = flag - '0';
    bus_.Post(Msg::Dirt, "%d", level);
}

void CNetImpl::sendReLogin()
{
    Queue([this] { ApplyLoggedInElsewhere(); });
}

void CNetImpl::ApplyLoggedInElsewhere()
{
    Log("sendReLogin:此账号在异地登录", "light red");
    if (user_.id <= 0)
        return;
    // The tray is set to the logged-out icon directly, without SelectTrayIcon, and the stored
    // password is cleared.
    SetUserId(0);
    std::memset(pet_.statusText, 0, sizeof pet_.statusText);
    connectionState_ = kLoggedInElsewhere;
    sessionFlag_ = 0;
    host_->SetTooltipText("此账号在异地登录,本地退出");
    host_->StopTrayAnimation();
    host_->SetTrayIcon(NetTrayChoice::kLoggedOut);
    host_->StopGuideTask();
    PostDirtyState();
    host_->ClearLoginPassword();
}

void CNetImpl::ApplyReLoginRefusal(int result)
{
    // The stored account no longer opens a session (its password changed, say): asking again every few seconds
    // cannot help. The client stays logged out, nothing reconnects, and the user hears why and logs in anew.
    Log("AutoReLogin refused: " + std::to_string(result), "light red");
    // Only a refusal during reconnection resets the state; any other refusal is only logged.
    if (connectionState_ != kConnectionLost && connectionState_ != kLoggingIn)
        return;
    SetUserId(0);
    connectionState_ = kNotLoggedIn;
    sessionFlag_ = 0;
    loginFlag_ = 0;
    host_->SetTooltipText("翻滚仔未登录");
    SelectTrayIcon();
    host_->TellLoginRefused(result);
}

void CNetImpl::OnCommand(const std::string& name, const std::string& text)
{
    Queue([this, name, text] { ApplyCommand(name, text); });
}

void CNetImpl::ApplyCommand(const std::string& name, const std::string& text)
{
    // The text is split on whitespace, and each part is opened on its own only when IsOpenableUrl
    // accepts it.
    if (name == "protocal")
    {
        std::istringstream parts(text);
        std::string part;
        while (parts >> part)
        {
            if (IsOpenableUrl(part))
                hl::Services::current().urls->open(part);
            else
                Log("protocal: refused to open " + part, "light red");
        }
        return;
    }
    // Any other name becomes a script event only when the pet exists and a script function of that
    // name is defined.
    if (!host_->PetExists())
        return;
    if (host_->IsScriptFunction(name))
        host_->SendScriptEvent(name);
    else
        Log("OnCommand: no script function " + name, "light red");
}

void CNetImpl::OnMessageList(const std::vector<PetMessage>& messages)
{
    // Each waiting message holds a whole record (64 KB) and shows two seconds after the one before: more than
    // the bound would wait for minutes, so they are dropped before they are copied.
    std::vector<std::shared_ptr<PetMessage>> copies;
    std::size_t dropped = 0;
    std::vector<std::string> droppedTasks;
    for (const PetMessage& m : messages)
    {
        // fetch_add reserves a slot before the copy, so lists arriving at the same time cannot
        // together pass the bound; a refused slot is given back.
        if (waitingMessages_.fetch_add(1) >= kMaxWaitingMessages)
        {
            waitingMessages_.fetch_sub(1);
            ++dropped;
            if (m.type == PetMessage::kGuideTask)
                droppedTasks.emplace_back(m.title, strnlen(m.title, sizeof m.title));
            continue;
        }
        copies.push_back(std::make_shared<PetMessage>(m));
    }
    if (dropped > 0)
        Log(std::to_string(dropped) + " server messages dropped: too many waiting", "light red");
    // A guide task the user never sees is reported as not done, so the server can send it again.
    if (!droppedTasks.empty())
        Queue(
            [this, droppedTasks]
            {
                for (const std::string& title : droppedTasks)
                    bus_.Post(Msg::SendTypedText, "%s%s%s", kGuideTaskAbandoned, std::to_string(user_.id).c_str(),
                              title.c_str());
            });
    // Each message shows two seconds after the one before, counted on the render thread's clock.
    Queue(
        [this, copies]
        {
            // The spacing carries across batches: with now at 10000 and a last due time of 13000,
            // two new messages are due at 15000 and 17000.
            std::uint32_t due = Now();
            if (!dueMessages_.empty())
                due = std::max(due, dueMessages_.back().due);
            for (const auto& m : copies)
                dueMessages_.push_back({due += kMessageDelayMs, m});
        });
}

// Returns true only for the two guide types. Every message is still queued, but HandleMessage
// takes only those two, and this path shows no tip for the rest.
bool CNetImpl::OnMessage(const PetMessage* message)
{
    if (message == nullptr)
        return false;
    auto copy = std::make_shared<PetMessage>(*message);
    Queue([this, copy] { HandleMessage(*copy); });
    return message->type == PetMessage::kGuideTask || message->type == PetMessage::kGuideUrlEnded;
}

bool CNetImpl::HandleMessage(const PetMessage& message)
{
    if (message.type == PetMessage::kGuideTask)
    {
        host_->BeginGuideTask(static_cast<std::int32_t>(user_.id),
                              std::string(message.title, strnlen(message.title, sizeof message.title)),
                              std::string(message.body, strnlen(message.body, sizeof message.body)));
        return true;
    }
    if (message.type == PetMessage::kGuideUrlEnded)
    {
        host_->SetGuideUrlEnded();
        return true;
    }
    return false;
}
