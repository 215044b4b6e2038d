#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class CPluginUI;

/// The plug-in objects in load order, owned, with the cursor the frame loop walks them with.
class CPluginUIMgr
{
public:
    CPluginUIMgr();
    ~CPluginUIMgr();
    CPluginUIMgr(const CPluginUIMgr&) = delete;
    CPluginUIMgr& operator=(const CPluginUIMgr&) = delete;

    /// Takes ownership; a null plug-in is not added.
    void Add(CPluginUI* plugin);
    /// Deletes every plug-in, the last added first, while their libraries are still loaded.
    void DeleteAll();

    /// The first entry (null when there is none); then Next until it gives null.
    CPluginUI* First();
    CPluginUI* Next();

    std::size_t Count() const { return plugins_.size(); }

private:
    std::vector<std::unique_ptr<CPluginUI>> plugins_;
    std::size_t cursor_ = 0;
};
