/*
 * Works out which content file a failed start lacked and writes the user's message for it.
 * MissingResource pulls the resource name from the engine's error. FileOf matches that name
 * against the content file list, kept only for files that lie in resources.cfg's resource folders.
 * Both files are read on each call.
 */
#include "client/CMissingStartContent.h"

#include "platform/RelativePath.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <fstream>
#include <strings.h>

namespace
{
// Keeps the folder part with its slash: "model/dog.mesh" gives "model/", and a name without a
// slash gives "".
std::string FolderOf(const std::string& name)
{
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}
} // namespace

std::string CMissingStartContent::MissingResource(const std::string& engineError)
{
    // The engine's words when a resource is in none of its locations: at the open, or when the group of a resource
    // is derived from where it lies.
    for (const char* words : {"Cannot locate resource ", "Unable to derive resource group for "})
    {
        const std::string::size_type at = engineError.find(words);
        if (at == std::string::npos)
            continue;
        // The name runs to the next space. For example, "Cannot locate resource dog.mesh in
        // resource group General" gives "dog.mesh".
        const std::string::size_type start = at + std::char_traits<char>::length(words);
        const std::string::size_type end = engineError.find(' ', start);
        std::string name = engineError.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Strips punctuation that ends the sentence: "... for dog.mesh." gives "dog.mesh".
        while (!name.empty() && (name.back() == '.' || name.back() == ','))
            name.pop_back();
        return name;
    }
    return {};
}

std::string CMissingStartContent::InstallRoot() const
{
    // An empty root falls back to "..", the same as the default.
    return setup_.installRoot.empty() ? std::string("..") : setup_.installRoot;
}

std::vector<std::string> CMissingStartContent::ListedNames() const
{
    const std::vector<std::string> folders = ResourceFolders(InstallRoot() + "/Binaries/resources.cfg");
    std::vector<std::string> names;
    boost::property_tree::ptree document;
    try
    {
        boost::property_tree::read_xml(InstallRoot() + "/Content/filelist.xml", document);
    }
    catch (const boost::property_tree::ptree_error&)
    {
        // An unreadable or malformed list yields no names, so FileOf returns the bare resource
        // name.
        return names;
    }
    for (const auto& [rootName, list] : document)
    {
        // The root element's name is compared without regard to case.
        if (::strcasecmp(rootName.c_str(), "FileList") != 0)
            continue;
        for (const auto& [element, entry] : list)
        {
            if (element == "<xmlattr>")
                continue;
            const std::string name = entry.get("<xmlattr>.filename", std::string());
            // Names that would leave the install root or that start with '-' are skipped.
            if (!hl::IsRelativeNameUnderRoot(name) || name.front() == '-')
                continue;
            // Only exact folder matches count, so a file in a subfolder of a resource location is
            // not listed.
            for (const std::string& folder : folders)
                if (FolderOf(name) == folder)
                    names.push_back(name);
        }
    }
    return names;
}

std::string CMissingStartContent::FileOf(const std::string& resource) const
{
    // The resource must be a whole final path component. "model/dog.mesh" matches "dog.mesh", but
    // "model/hotdog.mesh" does not.
    for (const std::string& name : ListedNames())
        if (name.size() > resource.size() &&
            name.compare(name.size() - resource.size(), resource.size(), resource) == 0 &&
            name[name.size() - resource.size() - 1] == '/')
            return "Content/" + name;
    return resource;
}

std::string CMissingStartContent::MissingText(const std::string& file)
{
    return "翻滚仔缺少显示宠物所需的文件，无法启动：\n\n" + file +
           "\n\n这个文件没能从升级服务器下载。请检查网络连接，然后重新启动翻滚仔，它会再次下载缺少的文件；"
           "问题仍在时请重新安装翻滚仔。";
}

std::vector<std::string> CMissingStartContent::ResourceFolders(const std::string& resourcesCfg)
{
    static const std::string kPrefix = "FileSystem=../Content/";
    std::vector<std::string> folders;
    std::ifstream in(resourcesCfg);
    for (std::string line; std::getline(in, line);)
    {
        // Drops CR line ends, trailing spaces and slashes: "FileSystem=../Content/model/\r"
        // becomes "FileSystem=../Content/model".
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '/'))
            line.pop_back();
        // A line holding only the prefix, or naming any other location, gives no folder.
        if (line.compare(0, kPrefix.size(), kPrefix) != 0 || line.size() == kPrefix.size())
            continue;
        const std::string folder = line.substr(kPrefix.size());
        if (hl::IsRelativeNameUnderRoot(folder))
            folders.push_back(folder + "/");
    }
    return folders;
}
