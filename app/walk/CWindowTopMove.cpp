/*
 * Drives the pet's walk along a window top, one step per frame. Update places the feet from the
 * window rect and the size preset and compares them with the stored edges. It then calls turn or
 * idle script functions through the context callbacks. sideFlag_ and turns_ carry the walk between
 * frames, and the walk stops once the last script function is not one of the walk's.
 */
#include "app/walk/CWindowTopMove.h"

#include "app/input/PetFootPositions.h"

#include <loki/Singleton.h>

#include <algorithm>
#include <iterator>

namespace
{
// The functions the window-top scripts run while the pet walks; any other one ends the walk.
const char* const kWalkFunctions[] = {
    "event_AttachToWindowTop", "event_WindowRight", "event_WindowLeft",
    "event_WindowEveryTime",   "l_randomSlFree",    "event_WindowLongTime",
};
constexpr int kPresetCount = 3;
} // namespace

CWindowTopMove::CWindowTopMove() = default;
CWindowTopMove::~CWindowTopMove() = default;

CWindowTopMove& CWindowTopMove::Instance()
{
    return Loki::SingletonHolder<CWindowTopMove>::Instance();
}

void CWindowTopMove::SetWindow(std::unique_ptr<IPetWindowHost> window)
{
    window_ = std::move(window);
}

void CWindowTopMove::ResetTurns()
{
    sideFlag_ = true;
    turns_ = 0;
}

bool CWindowTopMove::GetFootPositions(int* leftFoot, int* rightFoot, int* feetY, int* height) const
{
    // Only presets 0 to 2 have foot offsets. E.g. a window left of 100 and a foot offset of 30 put
    // that foot at 130.
    const int preset = context_.sizePreset ? context_.sizePreset() : -1;
    if (preset < 0 || preset >= kPresetCount || !window_)
        return false;
    const PetFootPositions feet = PetFootPositions::ForPreset(preset);
    const RECT r = window_->WindowRect();
    if (leftFoot)
        *leftFoot = static_cast<int>(r.left) + feet.leftFootX;
    if (rightFoot)
        *rightFoot = static_cast<int>(r.left) + feet.rightFootX;
    if (feetY)
        *feetY = static_cast<int>(r.top) + feet.footY;
    if (height)
        *height = feet.height;
    return true;
}

void CWindowTopMove::Update(float)
{
    if (!active_)
        return;
    if (!IsWindowTopFunction())
        active_ = false; // this frame still finishes its step
    int leftFoot = 0;
    int rightFoot = 0;
    // Without known feet there is nothing to compare with the edges.
    if (!GetFootPositions(&leftFoot, &rightFoot, nullptr, nullptr))
        return;
    // sideFlag_ false means the last turn was event_WindowLeft; the right turn fires once the
    // right foot is within kEndReach of rightEdge_ or past it.
    if (rightFoot >= rightEdge_ - kEndReach && !sideFlag_)
    {
        Call("event_WindowRight");
        sideFlag_ = true;
        ++turns_;
    }
    else if (leftFoot > leftEdge_ + kEndReach || !sideFlag_)
    {
        // Idle calls wait for the current sequence to finish; without that callback none are made.
        if (!context_.sequenceFinished || !context_.sequenceFinished())
            return;
        if (turns_ > kLongTimeTurns)
        {
            turns_ = 0;
            Call("event_WindowLongTime");
        }
        else
        {
            Call("event_WindowEveryTime");
        }
    }
    else
    {
        // Reached only with sideFlag_ true and the left foot within kEndReach of leftEdge_, so
        // left and right turns alternate.
        Call("event_WindowLeft");
        sideFlag_ = false;
        ++turns_;
    }
}

bool CWindowTopMove::IsWindowTopFunction() const
{
    // Without a lastFunction callback the name is empty, which matches none and ends the walk.
    const std::string last = context_.lastFunction ? context_.lastFunction() : std::string();
    return std::find(std::begin(kWalkFunctions), std::end(kWalkFunctions), last) != std::end(kWalkFunctions);
}

void CWindowTopMove::Call(const char* function)
{
    if (context_.callScript)
        context_.callScript(function);
}
