#include "app/settings/UserAccent.h"

namespace
{
// The stored form only keeps the digest from being read at a glance; the file is private to the user.
constexpr unsigned char kScrambleValue = 0x2B;
} // namespace

UserAccent::UserAccent() : storedPassword(kStoredPasswordLength, '\0') {}

void UserAccent::ScramblePassword()
{
    std::string stored(kStoredPasswordLength, static_cast<char>(static_cast<unsigned char>(0 - kScrambleValue)));
    for (std::size_t i = 0; i < password.size() && i < kStoredPasswordLength; ++i)
        stored[i] = static_cast<char>(static_cast<unsigned char>(password[i]) - kScrambleValue);
    storedPassword = stored;
}

void UserAccent::UnscramblePassword()
{
    std::string plain(storedPassword.size(), '\0');
    for (std::size_t i = 0; i < storedPassword.size(); ++i)
        plain[i] = static_cast<char>(static_cast<unsigned char>(storedPassword[i]) + kScrambleValue);
    // A shorter password was padded with cleared bytes; they are not part of it.
    const auto end = plain.find('\0');
    if (end != std::string::npos)
        plain.erase(end);
    password = plain;
}
