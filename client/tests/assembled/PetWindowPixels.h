#pragma once
// The pet window's own pixels as the test display shows them, for the assembled tests that look at the pet.
// Include after the test framework: Xlib's macros (None, Bool) clash with names inside it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "testsupport/X11WindowTitle.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace assembled
{
/// The pet window's own pixels (ARGB), read from the test display.
class PetWindowPixels
{
public:
    PetWindowPixels() : display_(XOpenDisplay(nullptr))
    {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~PetWindowPixels()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    PetWindowPixels(const PetWindowPixels&) = delete;
    PetWindowPixels& operator=(const PetWindowPixels&) = delete;

    /// Waits (bounded) for the viewable window titled "翻滚仔".
    bool Find(int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (display_ && std::chrono::steady_clock::now() < end)
        {
            XSync(display_, False);
            if (Search(DefaultRootWindow(display_)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    /// Where the window's top-left corner is on the screen.
    std::optional<std::pair<int, int>> Origin()
    {
        int x = 0, y = 0;
        Window child;
        if (!window_ || !XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return std::nullopt;
        return std::make_pair(x, y);
    }

    struct Frame
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };

    std::optional<Frame> Grab()
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window_, &attributes))
            return std::nullopt;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        Frame frame{attributes.width, attributes.height, {}};
        frame.pixels.reserve(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return frame;
    }

    /// A frame once the window kept its size for a second (the client sizes its window after the first frame).
    std::optional<Frame> Settled(int timeoutMs)
    {
        std::optional<Frame> last;
        int same = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            std::optional<Frame> frame = Grab();
            same = frame && last && frame->width == last->width && frame->height == last->height ? same + 1 : 0;
            last = std::move(frame);
            if (same >= 5)
                return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return std::nullopt;
    }

    /// Pixels of which a colour or alpha channel differs by more than a little between the two frames.
    static int Changed(const Frame& a, const Frame& b)
    {
        if (a.pixels.size() != b.pixels.size())
            return static_cast<int>(std::max(a.pixels.size(), b.pixels.size()));
        int changed = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xff) -
                             static_cast<int>((b.pixels[i] >> shift) & 0xff)) > 24)
                {
                    ++changed;
                    break;
                }
        return changed;
    }

    /// Frames every 100 ms for the given time: the most pixels any of them differs from the reference in.
    int MostChangedFrom(const Frame& reference, int milliseconds)
    {
        int most = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (const auto frame = Grab())
                most = std::max(most, Changed(reference, *frame));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return most;
    }

private:
    bool Search(Window window)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable &&
            Title(window) == "翻滚仔")
        {
            window_ = window;
            return true;
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        bool found = false;
        if (XQueryTree(display_, window, &root, &parent, &children, &count))
            for (unsigned i = 0; i < count && !found; ++i)
                found = Search(children[i]);
        if (children)
            XFree(children);
        return found;
    }

    std::string Title(Window window) { return X11WindowTitle(display_, window); }

    Display* display_;
    Window window_ = 0;
};
} // namespace assembled
