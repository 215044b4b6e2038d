/*
 * Loads plug-in libraries from a folder and owns them until unloading. Each file is opened first
 * and checked on the open descriptor, then loaded through that descriptor. Its "Create" export is
 * then called with the message proxy. Every object it returns goes into the plug-in list with a
 * post filter starting at zero. Modules are kept in load order so UnloadAll can free them in
 * reverse, after the filters are dropped.
 */
#include "app/plugins/CDLLMgr.h"

#include "app/plugins/CPluginUIMgr.h"
#include "app/plugins/PluginEntry.h"
#include "platform/TextUtil.h"

#include <OGRE/OgreLogManager.h>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Opens the library file and checks, on the opened file itself, that nobody but us or root can have put code
// into it. Returns the descriptor, or -1 with the reason.
int OpenTrusted(const std::string& path, std::string& reason)
{
    // Non-blocking, so that a FIFO named like a library cannot stall the start-up.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // On failure errno still holds the open error, so its text becomes the reason.
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info = {};
    // Each check runs on the descriptor, not the path, so the file judged is the one kept open.
    if (fstat(fd, &info) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (info.st_uid != geteuid() && info.st_uid != 0)
        reason = "owned by another user";
    else if (info.st_mode & S_IWOTH)
        reason = "writable by others";
    else
        return fd;
    // Only the failing branches reach here; a passing file returns its descriptor still open.
    close(fd);
    return -1;
}
} // namespace

// The default sink writes to the engine's log only when a log manager exists at that moment;
// otherwise the line is dropped.
CDLLMgr::CDLLMgr()
    : log_(
          [](const std::string& line)
          {
              if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
                  logs->logMessage(line);
          })
{
}

CDLLMgr::~CDLLMgr()
{
    UnloadAll();
}

void CDLLMgr::SetLog(LogSink log)
{
    log_ = std::move(log);
}

void CDLLMgr::LoadPlugins(const std::string& folder, CPluginUIMgr* list, CMessageProxy* proxy)
{
    std::vector<std::string> names;
    if (!FindFilesByExtension(names, folder, "so", false))
    {
        Log("CDLLMgr: no plug-in folder " + folder);
        return;
    }
    // A failing library is logged and skipped inside LoadOne, so one bad file never stops the
    // others.
    for (const std::string& name : names)
        LoadOne(folder + "/" + name, list, proxy);
}

void CDLLMgr::LoadOne(const std::string& path, CPluginUIMgr* list, CMessageProxy* proxy)
{
    Module module;
    module.path = path;
    std::string reason;
    module.fd = OpenTrusted(path, reason);
    if (module.fd < 0)
    {
        Log("CDLLMgr: skipped plug-in " + path + ": " + reason);
        return;
    }
    // Loading by the descriptor's /proc name makes the dynamic loader map the very file checked
    // above, even if the path is swapped afterwards.
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(module.fd);
    // RTLD_NOW resolves every symbol now, so a library with unresolved symbols fails here instead
    // of later; RTLD_LOCAL keeps its symbols away from other libraries.
    module.handle = dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module.handle)
    {
        const char* error = dlerror();
        Log("CDLLMgr: skipped plug-in " + path + ": " + (error ? error : "cannot be loaded"));
        Close(module);
        return;
    }
    auto factory = reinterpret_cast<PluginFactory>(dlsym(module.handle, HL_PLUGIN_FACTORY_NAME));
    if (!factory)
    {
        Log("CDLLMgr: skipped plug-in " + path + ": no \"" HL_PLUGIN_FACTORY_NAME "\" export");
        Close(module);
        return;
    }
    // From here the module stays loaded: its factory has run and may have left state behind.
    modules_.push_back(module);
    CPluginUI* plugin = nullptr;
    try
    {
        // An exception is caught so a broken plug-in costs only its own entry; its module stays in
        // modules_.
        plugin = factory(proxy);
    }
    catch (const std::exception& error)
    {
        Log("CDLLMgr: plug-in " + path + " failed to start: " + error.what());
        return;
    }
    if (!plugin)
    {
        Log("CDLLMgr: plug-in " + path + " declined to start");
        return;
    }
    list->Add(plugin);
    // Each added plug-in starts with a zero post count; SetFilter keeps an existing filter if the
    // pointer already has one.
    SetFilter(plugin, DLLFilter(plugin, 0));
    Log("CDLLMgr: loaded plug-in " + path);
}

void CDLLMgr::UnloadAll()
{
    // The filters go first: they key on plug-in pointers that belong to the modules being freed.
    filters_.clear();
    while (!modules_.empty())
    {
        Close(modules_.back());
        modules_.pop_back();
    }
}

bool CDLLMgr::SetFilter(CPluginUI* plugin, const DLLFilter& filter)
{
    // emplace leaves an existing entry untouched, so false means the plug-in already had a filter.
    return filters_.emplace(plugin, filter).second;
}

DLLFilter* CDLLMgr::GetFilter(CPluginUI* plugin)
{
    const auto found = filters_.find(plugin);
    return found == filters_.end() ? nullptr : &found->second;
}

void CDLLMgr::Log(const std::string& line) const
{
    if (log_)
        log_(line);
}

// Both fields are reset, so closing a module twice frees nothing twice.
void CDLLMgr::Close(Module& module)
{
    if (module.handle)
        dlclose(module.handle);
    if (module.fd >= 0)
        close(module.fd);
    module.handle = nullptr;
    module.fd = -1;
}
