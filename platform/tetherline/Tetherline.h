#pragma once
#include "platform/tetherline/ConnectionCodeQueue.h"
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetMessage.h"
#include "platform/tetherline/PetUser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pet network library: one client object per connection and four channels over it. Blocking calls
// wait for the server's answer with a time limit; the server's pushes reach the registered receiver on
// the library's own thread.

/// What the library calls back, from its own thread.
class ICallbackReceiver
{
public:
    virtual void OnMessageList(const std::vector<PetMessage>& messages) = 0;
    /// The account logged in elsewhere.
    virtual void sendReLogin() = 0;
    virtual void updateDog(const std::vector<PetDog>& dogs) = 0;
    virtual void OnCommand(const std::string& name, const std::string& text) = 0;
    virtual void OnNotify() = 0;
    virtual bool OnMessage(const PetMessage* message) = 0;

protected:
    ~ICallbackReceiver() = default;
};

class ISessionChannel
{
public:
    /// > 0 success (the record then holds id, name and digest); 0 server error, -1 no such user, -2 wrong
    /// password, -3 locked; other negative values: no answer or no link.
    virtual int Login(PetUser* user, const std::string& name, const std::string& digest) = 0;
    /// Sends a login without waiting; a successful answer is written into `user` by ApplyAnswers.
    virtual void ReLogin(PetUser* user, const std::string& name, const std::string& digest) = 0;
    /// Asks whether the session lives: 1 sent, 0 no link. The answer sets *loginFlag back to 1 in ApplyAnswers.
    virtual int CheckLogin(int* loginFlag, std::string name) = 0;
    virtual int Reserved(int a, int b) = 0;
    virtual void Logout(std::int64_t userId) = 0;
    /// Writes the answers that arrived since the last call into the caller's records, on the caller's
    /// thread: a successful re-login's user record, the end of an open heartbeat question.
    virtual void ApplyAnswers() = 0;
    /// The server's answer to a re-login that ApplyAnswers found refused (0 server error, -1 no such user,
    /// -2 wrong password, -3 locked ...), once; empty when none was refused since the last call.
    virtual std::optional<int> TakeReLoginRefusal() = 0;
    virtual void Release() = 0;

protected:
    ~ISessionChannel() = default;
};

class IMessageChannel
{
public:
    virtual int Reserved(int a, int b) = 0;
    virtual void SendText(const std::string& text) = 0;
    virtual void Release() = 0;

protected:
    ~IMessageChannel() = default;
};

class IPetDataChannel
{
public:
    /// 0 on success.
    virtual int FetchPets(std::vector<PetDog>* out, std::int64_t userId) = 0;
    virtual int Reserved(int a, int b, int c) = 0;
    virtual int SendAction(std::int64_t dogId, int code) = 0;
    virtual void Release() = 0;

protected:
    ~IPetDataChannel() = default;
};

class ICallbackChannel
{
public:
    /// The receiver must outlive the channel or be unregistered by Release.
    virtual void Register(ICallbackReceiver* receiver, std::int64_t userId) = 0;
    /// Non-zero while the link is usable.
    virtual int IsAlive() = 0;
    /// Stops the callbacks; when it returns, no callback runs or will run.
    virtual void Release() = 0;

protected:
    ~ICallbackChannel() = default;
};

class INetClient
{
public:
    virtual IMessageChannel* CreateMessageChannel(const std::string& server, unsigned short port) = 0;
    virtual ISessionChannel* CreateSessionChannel(const std::string& server, unsigned short port) = 0;
    virtual IPetDataChannel* CreatePetDataChannel(const std::string& server, unsigned short port) = 0;
    virtual ICallbackChannel* CreateCallbackChannel(const std::string& server, unsigned short port) = 0;
    virtual void Release() = 0;
    /// The connection codes the library appends to and the client takes from.
    virtual std::shared_ptr<ConnectionCodeQueue> ConnectionCodes() = 0;

protected:
    ~INetClient() = default;
};

/// How the library reaches the server.
struct TetherlineOptions
{
    /// PEM file of the certificate authorities the server's certificate must chain to; empty: the
    /// system's store.
    std::string caFile;
    int connectTimeoutMs = 5000;
    int answerTimeoutMs = 5000;

    /// The CA file from TUMBLEKIN_NET_CA_FILE when set.
    static TetherlineOptions FromEnvironment();
};

/// A new client object with the options from the environment; null on failure.
INetClient* CreateTetherline();
INetClient* CreateTetherline(const TetherlineOptions& options);
