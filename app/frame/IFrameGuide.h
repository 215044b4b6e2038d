#pragma once

/// The user guide as the frame loop drives it.
class IFrameGuide
{
public:
    virtual ~IFrameGuide() = default;
    virtual bool IsRunning() = 0;
    /// Runs the front step of the current guide task.
    virtual void UpdateTasks() = 0;
};
