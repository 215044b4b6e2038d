/*
 * Ties the module manager, the proxy and the plug-in list together and runs the three frame calls
 * over active plug-ins.
 */
#include "app/plugins/CPluginHost.h"

#include "app/plugins/CPluginUI.h"

CPluginHost::CPluginHost(CMessageSystem* bus) : proxy_(bus, &modules_) {}

// Plug-ins are deleted before their libraries are unloaded, because their destructors' code lives
// in those libraries.
CPluginHost::~CPluginHost()
{
    plugins_.DeleteAll();
    modules_.UnloadAll();
}

void CPluginHost::Load(const std::string& folder)
{
    modules_.LoadPlugins(folder, &plugins_, &proxy_);
}

template <typename Call> void CPluginHost::ForEachActive(Call call)
{
    // This walk uses the list's one shared cursor, so a frame call that walks the list itself
    // would end this loop early.
    for (CPluginUI* plugin = plugins_.First(); plugin; plugin = plugins_.Next())
        if (plugin->IsActive())
            call(*plugin);
}

void CPluginHost::PreUpdate(float dt)
{
    ForEachActive([dt](CPluginUI& plugin) { plugin.PreUpdate(dt); });
}

void CPluginHost::Update(float dt)
{
    ForEachActive([dt](CPluginUI& plugin) { plugin.Update(dt); });
}

void CPluginHost::PostUpdate(float dt)
{
    ForEachActive([dt](CPluginUI& plugin) { plugin.PostUpdate(dt); });
}
