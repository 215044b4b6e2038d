#pragma once
#include <string>

/// One installer the version list offers.
struct UpdateEntry
{
    std::string fileName; ///< bare name on the FTP server and in "updateFiles"
    int size = 0;         ///< shown to the user, in KB
    std::string info;     ///< the details shown before the download
    std::string version;  ///< four numbers separated by dots
    std::string md5;      ///< hex MD5 of the installer; an entry without one is never installed
};
