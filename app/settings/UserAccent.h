#pragma once
#include <string>

/// One account: the user name, the password digest the login uses (memory only) and its scrambled stored form.
class UserAccent
{
public:
    static constexpr std::size_t kStoredPasswordLength = 32;

    UserAccent();

    /// storedPassword := the scrambled password; always exactly 32 bytes, bytes past the password cleared.
    void ScramblePassword();
    /// password := the unscrambled storedPassword, without the cleared tail.
    void UnscramblePassword();

    std::string name;
    std::string password;
    std::string storedPassword;
};
