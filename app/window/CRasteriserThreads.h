#pragma once
#include <string>

/// The software GL rasteriser starts a worker thread per core; for a scene of one small pet they spend more
/// time handing work to each other than drawing. Where no GPU can serve the display, the rasteriser is held
/// to a few threads. The choice is made through the environment, so it must come before anything opens
/// GL (the toolkit's first connection to the display included); a value the user set is kept, and with a
/// GPU nothing changes.
class CRasteriserThreads
{
public:
    /// The variable the rasteriser reads and the value set for it.
    static constexpr const char* kVariable = "LP_NUM_THREADS";
    /// No worker threads: the rasteriser draws in the thread that renders, which for one small pet costs
    /// less than handing each frame to another thread and waiting for it.
    static constexpr const char* kSoftwareThreads = "0";

    /// Sets the variable when it is unset and GL on this display will be drawn in software. True when set.
    static bool Limit();

    /// The decision itself, from what was found: whether the user chose GL software drawing
    /// (LIBGL_ALWAYS_SOFTWARE or a software GALLIUM_DRIVER), whether a GPU render node exists and whether
    /// the X server offers direct rendering (a virtual server such as Xvfb does not).
    static bool IsSoftware(bool softwareChosen, bool gpuNode, bool directRendering);

private:
    static bool SoftwareChosen();
    static bool HasGpuNode();
    static bool DisplayHasDirectRendering();
};
