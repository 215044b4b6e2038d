#pragma once
#include <mutex>
#include <string>
#include <vector>

class CDLLMgr;
class CMessageSystem;
class CPluginUI;

/// The message bus as plug-ins see it. Each plug-in may post at most 100 messages during the whole run; a
/// sender the plug-in manager has no filter for may not post at all. Every operation is virtual so that
/// plug-in libraries call it through the object and need none of the client's symbols.
class CMessageProxy
{
public:
    /// Neither pointer is owned; both outlive the proxy. A null bus refuses every post.
    CMessageProxy(CMessageSystem* bus, CDLLMgr* filters);
    virtual ~CMessageProxy();
    CMessageProxy(const CMessageProxy&) = delete;
    CMessageProxy& operator=(const CMessageProxy&) = delete;

    /// Builds the text parameters from the format's '%' codes the way the bus's own Post does.
    /// True when the message was queued.
    virtual bool Post(CPluginUI* sender, const int& id, const char* format, ...);
    virtual bool PostNoParams(CPluginUI* sender, const int& id);
    virtual bool PostWithParams(CPluginUI* sender, const int& id, const std::vector<std::string>& params);

    static constexpr int kMaxPostsPerPlugin = 100;

private:
    CMessageSystem* bus_;
    CDLLMgr* filters_;
    // Plug-ins may post from their own threads; the count and its check go together.
    std::mutex countMutex_;
};
