#pragma once

/// The loaded plug-ins as the frame loop drives them: each call goes to every active plug-in in list order.
class IFramePlugins
{
public:
    virtual ~IFramePlugins() = default;
    virtual void PreUpdate(float dt) = 0;
    virtual void Update(float dt) = 0;
    virtual void PostUpdate(float dt) = 0;
};
