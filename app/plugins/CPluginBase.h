#pragma once

/// Root of every object a plug-in library hands to the client.
class CPluginBase
{
public:
    virtual ~CPluginBase() = default;
};
