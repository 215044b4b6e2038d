/*
 * Decides at start-up, from environment variables, the /dev/dri nodes and a short X connection,
 * whether GL will be drawn in software, and only then sets the rasteriser's thread count in the
 * environment.
 */
#include "app/window/CRasteriserThreads.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

bool CRasteriserThreads::Limit()
{
    if (std::getenv(kVariable))
        return false; // the user's own choice
    if (!IsSoftware(SoftwareChosen(), HasGpuNode(), DisplayHasDirectRendering()))
        return false;
    // Overwrite 0 keeps a value that is already there; the result is true only when setenv
    // succeeded.
    return setenv(kVariable, kSoftwareThreads, 0) == 0;
}

bool CRasteriserThreads::IsSoftware(bool softwareChosen, bool gpuNode, bool directRendering)
{
    // Any one sign is enough: a GPU node and DRI3 with LIBGL_ALWAYS_SOFTWARE=1 still count as
    // software.
    return softwareChosen || !gpuNode || !directRendering;
}

bool CRasteriserThreads::SoftwareChosen()
{
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // An empty value or "0" does not count as a choice.
    if (always && *always && std::strcmp(always, "0") != 0)
        return true;
    const char* driver = std::getenv("GALLIUM_DRIVER");
    return driver && (std::strcmp(driver, "llvmpipe") == 0 || std::strcmp(driver, "softpipe") == 0);
}

bool CRasteriserThreads::HasGpuNode()
{
    std::error_code error;
    // With an error code given, a missing or unreadable /dev/dri ends the loop without throwing
    // and counts as no GPU.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    return false;
}

bool CRasteriserThreads::DisplayHasDirectRendering()
{
    // A short connection of our own: the toolkit's is not open yet.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    // DRI3 is asked for first; DRI2 alone is still enough.
    const bool direct = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                        XQueryExtension(display, "DRI2", &opcode, &event, &error);
    XCloseDisplay(display);
    return direct;
}
