#pragma once
#include <string>

namespace hl
{
/// The account "-post" uploads log in with, kept in a setting beside "UpdateServer.txt" rather than in the program:
/// one line "user,password".
struct UploadAccount
{
    std::string user;
    std::string password;

    static constexpr const char* kFileName = "UploadAccount.txt";
    /// The account the upload server has always taken; the setting's value when the file gives none.
    static constexpr const char* kDefaultUser = "pet";
    static constexpr const char* kDefaultPassword = "wzq";
    /// The account in the file; the default account when the file is missing or holds no "user,password" line.
    static UploadAccount Read(const std::string& path);
};
} // namespace hl
