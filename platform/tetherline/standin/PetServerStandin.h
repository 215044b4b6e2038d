#pragma once
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetMessage.h"
#include "platform/tetherline/WireFrame.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

/// One account of the stand-in server. The server keeps the login digest (MD5 hex of the MD5 hex of the
/// password), never the password.
struct StandinAccount
{
    std::string name;
    std::string digest;
    std::int64_t userId = 0;
    std::string petName;
    bool locked = false;
};

/// A stand-in pet server for tests and local runs: TLS on 127.0.0.1, accounts from a file, login,
/// heartbeat, pet records, messages and commands, and faults on demand.
class PetServerStandin
{
public:
    struct Options
    {
        unsigned short port = 0; ///< 0: a free port
        std::string certFile;
        std::string keyFile;
        std::vector<StandinAccount> accounts;
        /// Sends the account's pet record as soon as a client registers for pushes, as a live server does;
        /// tests leave it off and push records themselves.
        bool pushPetOnRegister = false;
        /// Messages (a first guide task, say) sent once to each account, when its first client registers.
        std::vector<PetMessage> welcome;
    };
    /// Garbage the server can send in place of a frame.
    enum class Malformed
    {
        Oversized,   ///< a length beyond the protocol's limit
        UnknownKind, ///< a frame kind nobody knows
        CutRecords,  ///< a record list that announces more records than it holds
    };

    /// Lines "name digest userId petName [locked]"; '#' starts a comment. Throws std::runtime_error.
    static std::vector<StandinAccount> LoadAccounts(const std::string& path);

    explicit PetServerStandin(Options options);
    ~PetServerStandin();
    PetServerStandin(const PetServerStandin&) = delete;
    PetServerStandin& operator=(const PetServerStandin&) = delete;

    /// Binds 127.0.0.1 and starts serving on its own thread. Throws on a bad certificate or port.
    void Start();
    void Stop();
    unsigned short Port() const { return port_; }

    // Faults on demand.
    void DropAll();
    /// 0 accepts logins; another value is the answer to every login.
    void SetLoginRefusal(int code) { refusal_ = code; }
    void SetLoseHeartbeats(bool lose) { loseHeartbeats_ = lose; }
    /// Logins are counted but never answered.
    void SetSilentLogins(bool silent) { silentLogins_ = silent; }
    void DropOnNextLogin() { dropOnLogin_ = true; }
    void DropOnNextHeartbeat() { dropOnHeartbeat_ = true; }
    void SendMalformed(Malformed kind);

    // Pushes to every link that registered for callbacks.
    void PushDogs(const std::vector<PetDog>& dogs);
    /// Sends the first half of a record frame, then drops the link.
    void PushDogsCut(const std::vector<PetDog>& dogs);
    void PushMessages(const std::vector<PetMessage>& messages);
    void PushCommand(const std::string& name, const std::string& text);
    void PushElsewhere();

    /// The record the server keeps for an account's pet.
    static PetDog DogOf(const StandinAccount& account);

    // What the server saw.
    int Drops() const { return drops_; }
    int Logins() const { return logins_; }
    int Checks() const { return checks_; }
    int Registered() const;
    std::vector<std::string> Texts() const;
    std::vector<std::pair<std::int64_t, int>> Actions() const;
    std::string LastDigest() const;

private:
    class Link;
    friend class Link;

    void Accept();
    void Handle(const std::shared_ptr<Link>& link, const WireFrame& frame);
    void HandleLogin(const std::shared_ptr<Link>& link, WireReader& r);
    void ForRegistered(const std::function<void(Link&)>& action);
    void Forget(const std::shared_ptr<Link>& link, bool counted);
    const StandinAccount* Find(const std::string& name) const;

    Options options_;
    boost::asio::io_context io_;
    boost::asio::ssl::context tls_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::thread thread_;
    unsigned short port_ = 0;

    std::atomic<int> refusal_{0};
    std::atomic<bool> loseHeartbeats_{false};
    std::atomic<bool> silentLogins_{false};
    std::atomic<bool> dropOnLogin_{false};
    std::atomic<bool> dropOnHeartbeat_{false};
    std::atomic<int> drops_{0};
    std::atomic<int> logins_{0};
    std::atomic<int> checks_{0};

    mutable std::mutex mutex_;
    std::set<std::shared_ptr<Link>> links_;
    std::vector<std::string> texts_;
    std::set<std::int64_t> welcomed_;
    std::vector<std::pair<std::int64_t, int>> actions_;
    std::string lastDigest_;
};
