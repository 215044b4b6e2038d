#pragma once
#include "app/frame/IFramePlugins.h"
#include "app/plugins/CDLLMgr.h"
#include "app/plugins/CMessageProxy.h"
#include "app/plugins/CPluginUIMgr.h"

#include <string>

class CMessageSystem;

/// The plug-in libraries of the client: loads them once, passes the frame calls to every active plug-in in
/// load order, and at exit deletes the plug-ins and then frees their libraries, the last loaded first.
class CPluginHost : public IFramePlugins
{
public:
    /// The bus is not owned and outlives the host.
    explicit CPluginHost(CMessageSystem* bus);
    ~CPluginHost() override;

    /// Loads the libraries of the folder (the install root's "plugin" folder in the client).
    void Load(const std::string& folder);

    void PreUpdate(float dt) override;
    void Update(float dt) override;
    void PostUpdate(float dt) override;

    CDLLMgr& Modules() { return modules_; }
    CPluginUIMgr& Plugins() { return plugins_; }
    CMessageProxy& Proxy() { return proxy_; }

private:
    template <typename Call> void ForEachActive(Call call);

    // Declared first, destroyed last: the plug-ins' code lives in these modules.
    CDLLMgr modules_;
    CMessageProxy proxy_;
    CPluginUIMgr plugins_;
};
