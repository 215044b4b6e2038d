#pragma once
#include "app/net/INetClientHost.h"
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetMessage.h"
#include "platform/tetherline/PetUser.h"
#include "platform/tetherline/Tetherline.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMessageSystem;
class CSystemSetting;

/// The client's side of the pet server connection: login with the double MD5 digest, heartbeat question,
/// reconnect with automatic re-login, and the server's records, messages and commands.
///
/// Threads: Connect runs on the connect and login threads, Login on the login thread, the callbacks on the
/// library's thread; everything else runs on the render thread. The callbacks and the effects of a login
/// only queue work; PumpConnectionEvents applies it on the render thread, so records, settings, scripts
/// and the tray are only touched there.
class CNetImpl : public ICallbackReceiver
{
public:
    static constexpr int kFailed = static_cast<int>(0x80000001);
    static constexpr std::int64_t kReLoginPending = -10;
    enum State
    {
        kNotLoggedIn = 0,
        kLoggedIn = 1,
        kConnectionLost = 3,
        kLoggingIn = 5,
        kLoggedInElsewhere = 6
    };
    using ClientFactory = std::function<INetClient*()>;

    CNetImpl(CSystemSetting& settings, CMessageSystem& bus);
    ~CNetImpl();
    CNetImpl(const CNetImpl&) = delete;
    CNetImpl& operator=(const CNetImpl&) = delete;

    /// The program-wide client (created on first use).
    static CNetImpl& Instance();

    /// The host must outlive this object or be replaced first; null puts back the do-nothing host.
    void SetHost(INetClientHost* host);
    /// Replaces CreateTetherline (tests pass their own options).
    void SetClientFactory(ClientFactory factory) { factory_ = std::move(factory); }

    int Connect(const std::string& server, unsigned short port);
    void Disconnect();
    int Login(const std::string& user, std::string& password, bool hashPassword);
    int Initialize();
    void UpdateLoginState();
    int isLogin_async();
    int Logout();
    bool SendText(const PetMessage* message);
    unsigned char SendPetAction(int code);
    void PumpConnectionEvents();
    void SetConnectionState(int state);
    void SelectTrayIcon();
    int RegisterCallbacks(std::int64_t id);
    void StartConnectThread();

    int GetConnectionState() const { return connectionState_; }
    std::uint32_t GetLastActivityTime() const { return lastActivity_; }
    std::uint32_t GetLastUpdateTime() const { return lastUpdate_; }
    bool IsLoggedIn() const { return userId_ > 0; }
    PetUser* GetPetUser() { return &user_; }
    PetDog* GetPetDog() { return &pet_; }
    int GetLoginFlag() const { return loginFlag_; }
    int GetSessionFlag() const { return sessionFlag_; }
    /// True while a connect thread runs.
    bool IsConnecting() const { return connecting_; }

    // ICallbackReceiver: called on the library's thread; each only queues its work.
    void OnMessageList(const std::vector<PetMessage>& messages) override;
    void sendReLogin() override;
    void updateDog(const std::vector<PetDog>& dogs) override;
    void OnCommand(const std::string& name, const std::string& text) override;
    void OnNotify() override {}
    bool OnMessage(const PetMessage* message) override;

private:
    struct Channels
    {
        std::shared_ptr<INetClient> client;
        std::shared_ptr<ConnectionCodeQueue> codes;
        std::shared_ptr<ISessionChannel> session;
        std::shared_ptr<IMessageChannel> message;
        std::shared_ptr<IPetDataChannel> petData;
        std::shared_ptr<ICallbackChannel> callback;
    };
    struct DueMessage
    {
        std::uint32_t due;
        std::shared_ptr<PetMessage> message;
    };

    Channels Snapshot() const;
    bool Offline();
    std::uint32_t Now() const;
    void Log(const std::string& text, const char* colour);
    void SetUserId(std::int64_t id);
    void Queue(std::function<void()> work);
    void RunQueuedWork();
    void RunDueMessages();
    void HandleConnectionCode(int code);
    void ApplyLogin(int result, const PetUser& filled);
    void ApplyDogs(const std::vector<PetDog>& dogs);
    void ApplyFirstDogRecord();
    void ApplyLoggedInElsewhere();
    void ApplyReLoginRefusal(int result);
    void ApplyCommand(const std::string& name, const std::string& text);
    bool HandleMessage(const PetMessage& message);
    void BecomeLoggedIn(const char* logLine);
    void PostDirtyState();
    std::string PetName() const;
    bool FullyLoggedIn() const { return connectionState_ == kLoggedIn && sessionFlag_ == 1; }

    CSystemSetting& settings_;
    CMessageSystem& bus_;
    INetClientHost* host_;
    ClientFactory factory_;

    mutable std::mutex linkMutex_;
    Channels channels_;
    std::string server_;
    unsigned short port_ = 0;

    PetUser user_;
    PetDog pet_;
    std::atomic<std::int64_t> userId_{0}; ///< the user id as other threads may read it
    std::atomic<int> connectionState_{kNotLoggedIn};
    std::uint32_t lastActivity_ = 0;
    int loginFlag_ = 0;
    std::uint32_t lastUpdate_ = 0;
    int sessionFlag_ = 0;

    std::mutex queueMutex_;
    std::deque<std::function<void()>> work_;
    std::deque<DueMessage> dueMessages_;
    /// Messages copied for dueMessages_ and not yet shown; a flood beyond the bound is dropped on arrival.
    std::atomic<int> waitingMessages_{0};

    std::mutex threadMutex_;
    std::thread connectThread_;
    std::atomic<bool> connecting_{false};
};
