#include "client/CMissingStartContent.h"

#include "platform/RelativePath.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
bool Opens(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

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
        const std::string::size_type start = at + std::char_traits<char>::length(words);
        const std::string::size_type end = engineError.find(' ', start);
        std::string name = engineError.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!name.empty() && (name.back() == '.' || name.back() == ','))
            name.pop_back();
        return name;
    }
    return {};
}

std::string CMissingStartContent::ContentFolder() const
{
    return (setup_.installRoot.empty() ? std::string("..") : setup_.installRoot) + "/Content/";
}

std::vector<std::string> CMissingStartContent::ListedNames() const
{
    const std::string root = setup_.installRoot.empty() ? std::string("..") : setup_.installRoot;
    const std::vector<std::string> folders = ResourceFolders(root + "/Binaries/resources.cfg");
    std::vector<std::string> names;
    boost::property_tree::ptree document;
    try
    {
        boost::property_tree::read_xml(ContentFolder() + "filelist.xml", document);
    }
    catch (const boost::property_tree::ptree_error&)
    {
        return names;
    }
    for (const auto& [rootName, list] : document)
    {
        if (::strcasecmp(rootName.c_str(), "FileList") != 0)
            continue;
        for (const auto& [element, entry] : list)
        {
            if (element == "<xmlattr>")
                continue;
            const std::string name = entry.get("<xmlattr>.filename", std::string());
            if (!hl::IsRelativeNameUnderRoot(name) || name.front() == '-')
                continue;
            for (const std::string& folder : folders)
                if (FolderOf(name) == folder)
                    names.push_back(name);
        }
    }
    return names;
}

std::string CMissingStartContent::FileOf(const std::string& resource) const
{
    for (const std::string& name : ListedNames())
        if (name.size() > resource.size() &&
            name.compare(name.size() - resource.size(), resource.size(), resource) == 0 &&
            name[name.size() - resource.size() - 1] == '/')
            return "Content/" + name;
    return resource;
}

std::vector<std::string> CMissingStartContent::NamesToAsk(const std::string& resource) const
{
    const std::vector<std::string> listed = ListedNames();
    std::string own;
    for (const std::string& name : listed)
        if (name == FolderOf(name) + resource && !Opens(ContentFolder() + name))
            own = name;
    if (own.empty())
        return {};
    std::vector<std::string> names{own};
    for (const std::string& name : listed)
        if (name != own && FolderOf(name) == FolderOf(own) && !Opens(ContentFolder() + name))
            names.push_back(name);
    return names;
}

bool CMissingStartContent::Fetch(const std::string& resource, const std::vector<std::string>& names)
{
    if (names.empty() || !setup_.runPatchwarden)
        return false;
    std::fprintf(stderr, "Hearthling: %s is missing: asking Patchwarden for %zu content file(s)\n", resource.c_str(),
                 names.size());
    std::vector<std::string> args{"-d"};
    args.insert(args.end(), names.begin(), names.end());
    setup_.runPatchwarden(setup_.installRoot.empty() ? std::string("..") : setup_.installRoot, args);
    return Opens(ContentFolder() + names.front());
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
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '/'))
            line.pop_back();
        if (line.compare(0, kPrefix.size(), kPrefix) != 0 || line.size() == kPrefix.size())
            continue;
        const std::string folder = line.substr(kPrefix.size());
        if (hl::IsRelativeNameUnderRoot(folder))
            folders.push_back(folder + "/");
    }
    return folders;
}

void CMissingStartContent::RunPatchwarden(const std::string& installRoot, const std::vector<std::string>& args)
{
    std::vector<std::string> words{"./Patchwarden"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, installRoot.c_str());
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, "./Patchwarden", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
    {
        std::fprintf(stderr, "Hearthling: Patchwarden could not be started for the missing content\n");
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kDownloadBoundSeconds);
    while (::waitpid(child, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            std::fprintf(stderr, "Hearthling: the download of the missing content took too long\n");
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
