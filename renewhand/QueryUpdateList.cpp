/*
 * Fetches the version list from the jump server, parses it, picks one entry by index and decides
 * whether it is a newer installer that may be downloaded. Each failure returns early with reason
 * filled and updateFound false: a request error, a non-200 status, an unreadable or empty list, no
 * newer version, or a refused entry.
 */
#include "renewhand/QueryUpdateList.h"

#include "renewhand/VersionList.h"

#include "platform/Services.h"

UpdateQuery QueryUpdateList(const std::string& jumpServer, const std::string& currentVersion, std::uint32_t listIndex)
{
    UpdateQuery query;
    query.listIndex = listIndex;

    hl::Services& services = hl::Services::current();
    // The minutes make every request's address new, so no cache in between can answer it.
    const long long minutes = static_cast<long long>(services.clock->unixTime() / 60);
    const std::string url = jumpServer + "/93500/" + std::to_string(minutes);
    const hl::HttpResponse answer = services.http->get(url, kRenewhandUserAgent, VersionList::kMaxBytes);
    if (!answer.ok)
    {
        query.reason = "version list request failed: " + answer.error;
        return query;
    }
    if (answer.status != 200)
    {
        query.reason = "version list request answered with status " + std::to_string(answer.status);
        return query;
    }

    try
    {
        query.entries = VersionList::Parse(answer.body);
    }
    catch (const VersionListError& e)
    {
        query.reason = e.what();
        return query;
    }
    if (query.entries.empty())
    {
        query.reason = "the version list offers nothing";
        return query;
    }
    // An index past the end falls back to the last entry: index 7 with three entries picks entry
    // 2, and newVersion reports that entry.
    if (query.listIndex >= query.entries.size())
        query.listIndex = static_cast<std::uint32_t>(query.entries.size() - 1);

    const UpdateEntry& entry = query.entries[query.listIndex];
    query.newVersion = entry.version;
    if (!VersionList::IsNewer(entry.version, currentVersion))
    {
        query.reason = "no newer version: offered " + entry.version + ", running " + currentVersion;
        return query;
    }
    // Being newer is not enough: RefusalOf must return empty for updateFound to be set, and
    // otherwise its text becomes the reason.
    query.reason = VersionList::RefusalOf(entry);
    query.updateFound = query.reason.empty();
    // Set only when the name passes but the digest is missing or malformed; an entry refused for a
    // negative size, with a good name and digest, leaves it false.
    query.unverifiable =
        !query.updateFound && VersionList::IsBareFileName(entry.fileName) && !VersionList::HasDigest(entry);
    return query;
}
