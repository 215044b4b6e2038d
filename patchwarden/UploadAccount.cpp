/*
 * Reads the first line of the upload-account file as "user,password"; a missing file or any line
 * not split into exactly two fields keeps the built-in account.
 */
#include "patchwarden/UploadAccount.h"

#include "platform/updater/ServerLine.h"

#include <fstream>

namespace hl
{
UploadAccount UploadAccount::Read(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    UploadAccount account{kDefaultUser, kDefaultPassword};
    if (in && std::getline(in, line))
    {
        // Carriage return and newline count as separators, so a Windows line end does not become
        // part of the password.
        const auto fields = SplitFields(line, ",\r\n");
        if (fields.size() == 2)
        {
            account.user = fields[0];
            account.password = fields[1];
        }
    }
    return account;
}
} // namespace hl
