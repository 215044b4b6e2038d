/*
 * Owns the plug-in objects and walks them with one cursor shared by all callers of First and Next.
 */
#include "app/plugins/CPluginUIMgr.h"

#include "app/plugins/CPluginUI.h"

CPluginUIMgr::CPluginUIMgr() = default;

CPluginUIMgr::~CPluginUIMgr()
{
    DeleteAll();
}

void CPluginUIMgr::Add(CPluginUI* plugin)
{
    if (plugin)
        plugins_.emplace_back(plugin);
}

void CPluginUIMgr::DeleteAll()
{
    // Popping from the back deletes the plug-ins in reverse order of adding.
    while (!plugins_.empty())
        plugins_.pop_back();
    cursor_ = 0;
}

CPluginUI* CPluginUIMgr::First()
{
    cursor_ = 0;
    return Next();
}

CPluginUI* CPluginUIMgr::Next()
{
    if (cursor_ >= plugins_.size())
        return nullptr;
    return plugins_[cursor_++].get();
}
