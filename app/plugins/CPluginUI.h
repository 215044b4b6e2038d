#pragma once
#include "app/plugins/CPluginBase.h"

/// A plug-in as the frame loop drives it. Everything is inline so that a plug-in library compiles against this
/// header alone and links nothing of the client. The client never activates a plug-in: one that wants frame
/// calls activates itself.
class CPluginUI : public CPluginBase
{
public:
    explicit CPluginUI(int value) : value_(value) {}
    ~CPluginUI() override = default;

    /// Called on frames on which the pet is shown.
    virtual void Update(float dt) = 0;
    /// Called at the start of every frame.
    virtual void PreUpdate(float) {}
    /// Called at the end of every frame.
    virtual void PostUpdate(float) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    void Activate()
    {
        active_ = true;
        OnActivate();
    }
    void Deactivate()
    {
        active_ = false;
        OnDeactivate();
    }
    bool IsActive() const { return active_; }

protected:
    /// Kept for the plug-in's own use; the client never reads it.
    int value_;

private:
    bool active_ = false;
};
