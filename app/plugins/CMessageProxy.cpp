/*
 * Gives plug-ins a bus that enforces the per-plug-in post limit. Each post first finds the
 * sender's filter through the plug-in manager, then counts the post under the mutex. Only after
 * that is it passed to the real bus.
 */
#include "app/plugins/CMessageProxy.h"

#include "app/plugins/CDLLMgr.h"
#include "bus/CMessageSystem.h"

#include <cstdarg>

CMessageProxy::CMessageProxy(CMessageSystem* bus, CDLLMgr* filters) : bus_(bus), filters_(filters) {}

CMessageProxy::~CMessageProxy() = default;

bool CMessageProxy::Post(CPluginUI* sender, const int& id, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    const ParamList params = CMessageSystem::BuildParams(format, values);
    va_end(values);
    return PostWithParams(sender, id, params);
}

bool CMessageProxy::PostNoParams(CPluginUI* sender, const int& id)
{
    return PostWithParams(sender, id, ParamList());
}

bool CMessageProxy::PostWithParams(CPluginUI* sender, const int& id, const std::vector<std::string>& params)
{
    {
        std::lock_guard<std::mutex> lock(countMutex_);
        DLLFilter* filter = filters_ ? filters_->GetFilter(sender) : nullptr;
        // A sender without a filter, or one that has used its 100 posts, is refused before
        // anything is counted.
        if (!filter || filter->postCount >= kMaxPostsPerPlugin)
            return false;
        ++filter->postCount;
    }
    // The post was already counted, so a refusal by the bus or a missing bus still uses up one of
    // the sender's posts.
    return bus_ && bus_->PostWithParams(id, params);
}
