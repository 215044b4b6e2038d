#pragma once
#include "bus/ActionMessage.h"

#include <string>

/// The content-file gate a handler asks before it uses files that may be missing. The answer is the
/// requester's own message again, its parameters followed by "File_Download_Complete" and, when every file
/// was already there, "File_Is_Existed".
class IDownloadGate
{
public:
    static constexpr const char* kComplete = "File_Download_Complete";
    static constexpr const char* kExisted = "File_Is_Existed";

    virtual ~IDownloadGate() = default;
    /// `files`: names below the content folder, each followed by a blank.
    virtual void Request(const std::string& files, int requesterId, const ParamList& params) = 0;
};
