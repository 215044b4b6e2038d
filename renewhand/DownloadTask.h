#pragma once
#include <cstdint>
#include <string>

/// One download of an installer: where it comes from and how far it got.
struct DownloadTask
{
    std::uint32_t received = 0; ///< bytes present locally, the resumed part included
    std::uint32_t total = 100;  ///< the file's size on the server (1 when the server reports 0)
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
};
