#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// One login as the login dialog asks for it.
struct LoginRequest
{
    std::string user;
    /// The text the user typed (`typed`), or the stored digest.
    std::string password;
    bool typed = true;
    std::string server;
    std::uint16_t port = 0;
};

/// How a login on the worker ended; the login dialog applies it on the user-interface thread.
struct LoginOutcome
{
    enum class Kind
    {
        Skipped,       ///< a session was already there or being made: nothing to tell
        ConnectFailed, ///< no connection after every try
        Answered,      ///< the login call answered `result`
    };
    Kind kind = Kind::Skipped;
    /// The login call's result: 2 already logged in, above 0 accepted, 0 and below refused.
    int result = 0;
    /// The password as the login call left it (the digest of a typed password).
    std::string password;
    /// Whether the session holds a user id after the call: only then did the login succeed.
    bool loggedIn = false;
};

/// Runs logins off the user-interface thread. It changes neither the settings nor any window: it only
/// connects, logs in and leaves its outcome to be taken.
class ILoginWorker
{
public:
    virtual ~ILoginWorker() = default;
    /// False, and nothing starts, while an earlier login runs. An outcome nobody took is dropped.
    virtual bool Start(const LoginRequest& request) = 0;
    virtual bool IsRunning() const = 0;
    /// The outcome of the finished login, once; empty while none waits.
    virtual std::optional<LoginOutcome> TakeOutcome() = 0;
};
