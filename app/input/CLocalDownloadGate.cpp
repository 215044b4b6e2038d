/*
 * Answers a download request at once when every listed file already lies under the content folder,
 * posting the requester's id back with its parameters and both completion markers appended.
 */
#include "app/input/CLocalDownloadGate.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/RelativePath.h"

#include <sstream>
#include <sys/stat.h>

namespace
{

// Only a regular file counts; a directory of that name or a failed stat does not.
bool IsFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

CLocalDownloadGate::CLocalDownloadGate(CMessageSystem& bus, std::string contentFolder)
    : bus_(bus), contentFolder_(std::move(contentFolder))
{
}

void CLocalDownloadGate::Request(const std::string& files, int requesterId, const ParamList& params)
{
    std::istringstream names(files);
    std::string name;
    while (names >> name)
    {
        // Only names that stay below the content folder are looked at.
        if (!hl::IsRelativeNameUnderRoot(name) || !IsFile(contentFolder_ + name))
        {
            bus_.Post(Msg::ConsoleLine, "%s%s", ("content file missing: " + name).c_str(), "light red");
            return;
        }
    }
    ParamList answer = params;
    answer.push_back(kComplete);
    answer.push_back(kExisted);
    bus_.PostWithParams(requesterId, answer);
}
