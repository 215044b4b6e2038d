#include "app/handlers/CFileAction.h"

#include "app/input/IDownloadGate.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "particlefx/QuorParticleScriptGuard.h"
#include "platform/RelativePath.h"
#include "platform/Services.h"

#include <OGRE/OgreArchive.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <loki/Singleton.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace
{
std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string name;
    while (in >> name)
        names.push_back(name);
    return names;
}

bool IsFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExtensionOf(const std::string& name)
{
    std::string base = name;
    std::replace(base.begin(), base.end(), '\\', '/');
    base = base.substr(base.rfind('/') + 1);
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : base.substr(dot + 1);
}

std::string BaseName(const std::string& name)
{
    std::string base = name;
    std::replace(base.begin(), base.end(), '\\', '/');
    return base.substr(base.rfind('/') + 1);
}

// The 3D engine's parsers: a no-op while no engine runs (tools, tests without a scene).
void ParseWithEngine(const std::string& resource, bool particle)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (groups == nullptr)
        return;
    Ogre::DataStreamPtr stream = groups->openResource(resource, Ogre::RGN_AUTODETECT);
    // What the engine would end the client on is held back, as at start-up: the compiler reads a material script
    // with the same readers as a particle script.
    Quor::QuorParticleScriptGuard::install();
    Quor::QuorParticleScriptGuard::endLine(stream);
    if (particle)
    {
        if (Ogre::ParticleSystemManager* particles = Ogre::ParticleSystemManager::getSingletonPtr())
            particles->parseScript(stream, Ogre::RGN_DEFAULT);
    }
    else if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
        materials->parseScript(stream, Ogre::RGN_DEFAULT);
}

// The engine indexes a resource folder when it is added: a file that arrived since is found once the folder that
// holds it is indexed again (the folder then comes last in its group). A no-op while no engine runs, and for files the
// engine already knows or that lie in none of its folders.
void IndexWithEngine(const std::string& contentFolder, const std::string& name)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (groups == nullptr || groups->resourceExistsInAnyGroup(BaseName(name)))
        return;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(contentFolder + name).parent_path();
    for (const std::string& group : groups->getResourceGroups())
    {
        for (const Ogre::ResourceGroupManager::ResourceLocation& location : groups->getResourceLocationList(group))
        {
            if (location.archive->getType() != "FileSystem" ||
                !std::filesystem::equivalent(location.archive->getName(), folder, error))
                continue;
            // Copied: the removal ends the location that holds them.
            const std::string archive = location.archive->getName();
            const bool recursive = location.recursive;
            groups->removeResourceLocation(archive, group);
            groups->addResourceLocation(archive, "FileSystem", group, recursive);
            return;
        }
    }
}
} // namespace

CFileAction::CFileAction()
    : materialReload_([](const std::string& name) { ParseWithEngine(name, false); }),
      particleReload_([](const std::string& name) { ParseWithEngine(name, true); }),
      contentIndex_([this](const std::string& name) { IndexWithEngine(ContentFolder(), name); })
{
}

CFileAction::~CFileAction() = default;

CFileAction& CFileAction::Instance()
{
    return Loki::SingletonHolder<CFileAction>::Instance();
}

std::string CFileAction::ContentFolder() const
{
    return (installRoot_.empty() ? std::string("..") : installRoot_) + "/Content/";
}

std::string CFileAction::PatchwardenPath() const
{
    return (installRoot_.empty() ? std::string("..") : installRoot_) + "/Patchwarden";
}

bool CFileAction::IsContentName(const std::string& name)
{
    return hl::IsRelativeNameUnderRoot(name) && name.front() != '-';
}

void CFileAction::ProcessMessages(CMessageSystem* bus)
{
    bus_ = bus;
    ScanQueue(bus, RangesOf(ActionKind::File));
}

void CFileAction::Act(int id, const ParamList& params)
{
    switch (id)
    {
    case Msg::DownloadRequest:
        RequestDownload(params, bus_);
        break;
    case Msg::DownloadDone:
        OnDownloadDone(params, bus_);
        break;
    case Msg::DownloadFailed:
        OnDownloadFailed(params);
        break;
    case Msg::Upload:
        RequestUpload(params);
        break;
    default:
        break;
    }
}

void CFileAction::RequestDownload(const ParamList& params, CMessageSystem* bus)
{
    if (params.size() < 2 || bus == nullptr)
        return;
    const ActionMessage reply(std::atoi(params[1].c_str()), ParamList(params.begin() + 2, params.end()));
    const std::vector<std::string> names = SplitAtBlanks(params[0]);
    for (const std::string& name : names)
    {
        if (!IsContentName(name))
        {
            Log("content file refused: " + name);
            return;
        }
    }

    std::vector<std::string> args{"-d"};
    bool allPresent = true;
    bool anyPending = false;
    for (const std::string& name : names)
    {
        if (pending_.count(name) != 0)
        {
            anyPending = true;
            continue;
        }
        if (IsFile(ContentFolder() + name))
        {
            // It may have come with a run whose report named other files, or with one that failed later on.
            MakeKnown(name);
            continue;
        }
        // The request waits on its first missing file only.
        if (allPresent)
            AddPendingRequest(name, reply);
        allPresent = false;
        args.push_back(name);
    }

    if (!allPresent)
        StartPatchwarden(args);
    else if (!anyPending)
    {
        ParamList answer = reply.params;
        answer.push_back(IDownloadGate::kComplete);
        answer.push_back(IDownloadGate::kExisted);
        bus->PostWithParams(reply.id, answer);
    }
    // All present but some on their way: a second request for files being fetched is dropped.
}

void CFileAction::OnDownloadDone(const ParamList& params, CMessageSystem* bus)
{
    if (params.empty())
        return;
    for (const std::string& name : SplitAtBlanks(params[0]))
    {
        if (IsContentName(name))
        {
            MakeKnown(name);
            const std::string extension = ExtensionOf(name);
            if (extension == "material")
                ReloadMaterial(BaseName(name));
            else if (extension == "particle")
                ReloadParticle(name);
        }
        ActionMessage waiting;
        while (TakePendingRequest(name, waiting))
        {
            waiting.params.push_back(IDownloadGate::kComplete);
            if (bus)
                bus->PostWithParams(waiting.id, waiting.params);
        }
    }
}

void CFileAction::OnDownloadFailed(const ParamList& params)
{
    if (params.empty())
        return;
    for (const std::string& name : SplitAtBlanks(params[0]))
        pending_.erase(name);
}

void CFileAction::RequestUpload(const ParamList& params)
{
    if (params.empty())
        return;
    if (!IsContentName(params[0]))
    {
        Log("upload refused: " + params[0]);
        return;
    }
    std::vector<std::string> args{"-post"};
    if (params.size() > 1 && (params[1] == "-d" || params[1] == "-del"))
        args.push_back("-del");
    args.push_back(params[0]);
    StartPatchwarden(args);
}

void CFileAction::AddPendingRequest(const std::string& file, const ActionMessage& message)
{
    pending_[file].push_back(message);
}

bool CFileAction::TakePendingRequest(const std::string& file, ActionMessage& out)
{
    auto entry = pending_.find(file);
    if (entry == pending_.end())
        return false;
    out = entry->second.front();
    entry->second.pop_front();
    if (entry->second.empty())
        pending_.erase(entry);
    return true;
}

std::size_t CFileAction::PendingFor(const std::string& file) const
{
    auto entry = pending_.find(file);
    return entry == pending_.end() ? 0 : entry->second.size();
}

void CFileAction::ReloadMaterial(const std::string& name)
{
    // Each retry holds the render thread for a second, so a script that keeps failing is given up.
    for (int attempt = 1;; ++attempt)
    {
        try
        {
            materialReload_(name);
            return;
        }
        catch (const std::exception&)
        {
            if (bus_)
                bus_->Post(Msg::Warning, "%s%s", "Warning!", ("文件 " + name + " 尝试重新加载！！").c_str());
            if (attempt >= kMaterialAttempts)
                return;
            if (hl::IClock* clock = hl::Services::current().clock)
                clock->sleepMs(kMaterialRetryMs);
        }
    }
}

void CFileAction::MakeKnown(const std::string& name)
{
    try
    {
        if (contentIndex_)
            contentIndex_(name);
    }
    catch (const std::exception& error)
    {
        Log("content file " + name + " not made known: " + error.what());
    }
}

void CFileAction::ReloadParticle(const std::string& name)
{
    // A template that fails to parse (one that exists already, say) must not keep the requester waiting.
    try
    {
        particleReload_(name);
    }
    catch (const std::exception& error)
    {
        Log("particle script " + name + " not reloaded: " + error.what());
    }
}

void CFileAction::StartPatchwarden(const std::vector<std::string>& args)
{
    hl::IProcessStarter* processes = hl::Services::current().processes;
    const std::string root = installRoot_.empty() ? std::string("..") : installRoot_;
    if (processes == nullptr || !processes->start(PatchwardenPath(), args, root))
        Log("Patchwarden could not be started");
}

void CFileAction::Log(const std::string& text)
{
    if (bus_)
        bus_->Post(Msg::ConsoleLine, "%s%s", text.c_str(), "light red");
}
