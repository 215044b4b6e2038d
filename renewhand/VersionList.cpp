/*
 * Parses the version list JSON with Boost.PropertyTree into entries and compares dotted four-part
 * versions. It also holds the rules an entry must pass before its installer is fetched: a bare
 * file name, a 32-hex-digit MD5 and a non-negative size.
 */
#include "renewhand/VersionList.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

std::vector<UpdateEntry> VersionList::Parse(const std::string& text)
{
    namespace pt = boost::property_tree;
    std::vector<UpdateEntry> entries;
    try
    {
        // A line end after the text, as the document is read from one bounded buffer.
        std::istringstream json(text + "\n");
        pt::ptree tree;
        pt::read_json(json, tree);
        // get_child throws when "files" is absent, and each get<> throws when fileName, size,
        // version or info is missing or not convertible; all of these become VersionListError.
        // Only md5 may be absent, in which case it is empty and RefusalOf refuses it later.
        for (const auto& item : tree.get_child("files"))
        {
            const pt::ptree& file = item.second;
            UpdateEntry entry;
            entry.fileName = file.get<std::string>("fileName");
            entry.size = file.get<int>("size");
            entry.version = file.get<std::string>("version");
            entry.info = file.get<std::string>("info");
            entry.md5 = file.get<std::string>("md5", "");
            entries.push_back(std::move(entry));
        }
    }
    catch (const pt::ptree_error& e)
    {
        throw VersionListError(std::string("version list unreadable: ") + e.what());
    }
    return entries;
}

bool VersionList::SplitVersion(const std::string& text, std::array<std::uint32_t, 4>& out)
{
    std::size_t begin[4] = {0, 0, 0, 0};
    std::size_t from = 0;
    for (int i = 1; i < 4; ++i)
    {
        const std::size_t dot = text.find('.', from);
        if (dot == std::string::npos)
            return false;
        begin[i] = dot + 1;
        from = dot + 1;
    }
    for (int i = 0; i < 4; ++i)
    {
        // atoi: leading blanks and digits; nothing readable gives 0. Compared as unsigned afterwards.
        out[i] = static_cast<std::uint32_t>(std::strtol(text.c_str() + begin[i], nullptr, 10));
    }
    return true;
}

bool VersionList::IsNewer(const std::string& candidate, const std::string& current)
{
    std::array<std::uint32_t, 4> offered{};
    std::array<std::uint32_t, 4> own{};
    if (!SplitVersion(candidate, offered) || !SplitVersion(current, own))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (offered[i] != own[i])
            return offered[i] > own[i];
    }
    return false;
}

bool VersionList::IsBareFileName(const std::string& name)
{
    if (name.empty() || name.front() == '-' || name == "." || name == "..")
        return false;
    // The three-character string holds '/', '\\' and a NUL; giving its length explicitly keeps the
    // NUL, where a plain C string would end.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    // Any ".." inside the name is refused too, so "a..b" fails even though it names a single file.
    return name.find("..") == std::string::npos;
}

bool VersionList::HasDigest(const UpdateEntry& entry)
{
    // Exactly 32 characters, each a hex digit in either case; taking unsigned char keeps isxdigit
    // defined for bytes above 127.
    return entry.md5.size() == 32 &&
           std::all_of(entry.md5.begin(), entry.md5.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string VersionList::RefusalOf(const UpdateEntry& entry)
{
    // Only the first failing rule is reported: an entry with both a bad name and no digest gets
    // the name message.
    if (!IsBareFileName(entry.fileName))
        return "the installer's file name is not a bare file name: " + entry.fileName;
    if (!HasDigest(entry))
        return "the installer has no MD5 digest in the version list";
    if (entry.size < 0)
        return "the installer's size is negative";
    return {};
}
