#pragma once
// The pet window's own pixels as the test display shows them, for the assembled tests that look at the pet.
// Include after the test framework: Xlib's macros (None, Bool) clash with names inside it.
#include "testsupport/Wait.h"
#include "testsupport/XWindowTree.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace assembled
{
/// The pet window's own pixels (ARGB), read from the test display.
class PetWindowPixels
{
public:
    PetWindowPixels() : display_(tree_.XDisplay()) {}
    PetWindowPixels(const PetWindowPixels&) = delete;
    PetWindowPixels& operator=(const PetWindowPixels&) = delete;

    /// Waits (bounded) for the pet window.
    bool Find(int timeoutMs)
    {
        const std::optional<Window> pet = tree_.WaitForPetWindow(timeoutMs);
        window_ = pet.value_or(0);
        return pet.has_value();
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

    /// A frame once the window has left its first size and kept its own for a second.
    std::optional<Frame> Settled(int timeoutMs)
    {
        const auto size = [this]
        {
            XWindowAttributes a;
            return XGetWindowAttributes(display_, window_, &a) ? QSize(a.width, a.height) : QSize();
        };
        const auto counts = [](const QSize& s) { return !s.isEmpty() && s != hltest::XWindowTree::PetFirstSize(); };
        if (!hltest::WaitUntilStill(size, timeoutMs, 5, 200, counts))
            return std::nullopt;
        return Grab();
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
        hltest::WatchFor(
            [&]
            {
                if (const auto frame = Grab())
                    most = std::max(most, Changed(reference, *frame));
            },
            milliseconds, 100);
        return most;
    }

private:
    hltest::XWindowTree tree_;
    Display* display_;
    Window window_ = 0;
};
} // namespace assembled
