#pragma once
#include "app/plugins/DLLFilter.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CMessageProxy;
class CPluginUI;
class CPluginUIMgr;

/// Finds, checks and loads the plug-in libraries of a folder and keeps their modules and post filters.
class CDLLMgr
{
public:
    using LogSink = std::function<void(const std::string&)>;

    CDLLMgr();
    /// Frees the modules still loaded; the plug-in objects they made must be gone by then.
    ~CDLLMgr();
    CDLLMgr(const CDLLMgr&) = delete;
    CDLLMgr& operator=(const CDLLMgr&) = delete;

    /// Where skipped and loaded libraries are reported; the 3D engine's log by default.
    void SetLog(LogSink log);

    /// Loads every "so" file of the folder itself, in byte order of the names: a library that is not a regular
    /// file owned by us or by root and closed to writes by others, that fails to load or that exports no
    /// "Create" is skipped with a log line. Each object "Create" returns is appended to the list with a fresh
    /// filter.
    void LoadPlugins(const std::string& folder, CPluginUIMgr* list, CMessageProxy* proxy);

    /// Frees every loaded module, the last loaded first, and forgets the filters.
    void UnloadAll();

    /// Stores the filter when the plug-in has none yet.
    bool SetFilter(CPluginUI* plugin, const DLLFilter& filter);
    DLLFilter* GetFilter(CPluginUI* plugin);

    std::size_t ModuleCount() const { return modules_.size(); }

private:
    struct Module
    {
        void* handle = nullptr;
        // Held open while the module is loaded: the module was loaded through this descriptor, which also keeps
        // its name unique among the loaded modules.
        int fd = -1;
        std::string path;
    };

    void LoadOne(const std::string& path, CPluginUIMgr* list, CMessageProxy* proxy);
    void Log(const std::string& line) const;
    static void Close(Module& module);

    LogSink log_;
    std::map<CPluginUI*, DLLFilter> filters_;
    std::vector<Module> modules_;
};
