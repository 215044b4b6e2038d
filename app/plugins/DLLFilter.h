#pragma once

class CPluginUI;

/// What limits one plug-in's posting: the plug-in and the number of messages it has posted so far.
class DLLFilter
{
public:
    DLLFilter() = default;
    DLLFilter(CPluginUI* plugin, int postCount) : plugin(plugin), postCount(postCount) {}
    virtual ~DLLFilter() = default;
    DLLFilter(const DLLFilter&) = default;
    DLLFilter& operator=(const DLLFilter&) = default;

    CPluginUI* plugin = nullptr;
    int postCount = 0;
};
