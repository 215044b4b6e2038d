#pragma once
#include "platform/tetherline/Tetherline.h"
#include "platform/tetherline/TlsLink.h"

#include <memory>
#include <mutex>
#include <optional>

/// The shared state of one client object: the link, the registered receiver and the answers that wait for
/// ApplyAnswers. Channels keep it alive, so they may be released in any order.
class TetherlineSession
{
public:
    TetherlineSession(const TetherlineOptions& options, std::shared_ptr<ConnectionCodeQueue> codes);
    ~TetherlineSession();

    /// Opens the link on first use; later calls reuse it. False when the link cannot be (or is no longer) open.
    bool Open(const std::string& server, unsigned short port);
    TlsLink& Link() { return *link_; }

    int Login(PetUser* user, const std::string& name, const std::string& digest);
    void ReLogin(PetUser* user, const std::string& name, const std::string& digest);
    int CheckLogin(int* loginFlag, const std::string& name);
    void ApplyAnswers();
    std::optional<int> TakeReLoginRefusal();
    void SetReceiver(ICallbackReceiver* receiver);
    void Close();

private:
    void OnFrame(const WireFrame& frame);
    void Dispatch(const WireFrame& frame);

    std::unique_ptr<TlsLink> link_;
    bool opened_ = false;
    std::mutex openMutex_;

    // Guards the receiver (held while a callback runs, so that SetReceiver(nullptr) waits for it) and the
    // answers kept for ApplyAnswers.
    std::mutex mutex_;
    ICallbackReceiver* receiver_ = nullptr;
    PetUser* reLoginTarget_ = nullptr;
    std::uint32_t reLoginRequest_ = 0;
    std::optional<std::pair<int, PetUser>> reLoginAnswer_;
    std::optional<int> reLoginRefusal_;
    int* checkTarget_ = nullptr;
    std::uint32_t checkRequest_ = 0;
    bool checkAnswered_ = false;
};

/// The client object the factory hands out.
class TetherlineClient : public INetClient
{
public:
    explicit TetherlineClient(const TetherlineOptions& options);

    IMessageChannel* CreateMessageChannel(const std::string& server, unsigned short port) override;
    ISessionChannel* CreateSessionChannel(const std::string& server, unsigned short port) override;
    IPetDataChannel* CreatePetDataChannel(const std::string& server, unsigned short port) override;
    ICallbackChannel* CreateCallbackChannel(const std::string& server, unsigned short port) override;
    void Release() override;
    std::shared_ptr<ConnectionCodeQueue> ConnectionCodes() override { return codes_; }
    /// Why the link failed last, for logs and tests.
    std::string LastError() const { return session_->Link().LastError(); }

private:
    ~TetherlineClient();
    std::shared_ptr<ConnectionCodeQueue> codes_;
    std::shared_ptr<TetherlineSession> session_;
};
