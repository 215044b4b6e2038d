#pragma once
#include "app/window/IPetWindowHost.h"

#include <functional>
#include <memory>
#include <string>

/// Drives the pet while it walks along the top edge of another window: each frame it picks, from where the
/// pet's feet are, the window-top event the behaviour scripts get next. The scripts do the moving.
class CWindowTopMove
{
public:
    /// What the walk reads from and calls in the rest of the client; an empty function is skipped.
    struct Context
    {
        /// Calls a Lua function by name through the script host.
        std::function<void(const std::string& function)> callScript;
        /// The last Lua function the script host called without an error.
        std::function<std::string()> lastFunction;
        /// True when the pet's current sequence has finished.
        std::function<bool()> sequenceFinished;
        /// The settings' window-size preset.
        std::function<int()> sizePreset;
    };

    /// How close, in pixels, a foot must come to an end of the window top to count as reaching it.
    static constexpr int kEndReach = 50;
    /// Ends reached before the long-time event replaces the every-time one.
    static constexpr int kLongTimeTurns = 3;

    CWindowTopMove();
    ~CWindowTopMove();

    /// The program-wide walk (created on first use).
    static CWindowTopMove& Instance();

    void SetContext(Context context) { context_ = std::move(context); }
    /// The pet window whose rectangle places the feet.
    void SetWindow(std::unique_ptr<IPetWindowHost> window);
    void SetLeftEdge(int x) { leftEdge_ = x; }
    void SetRightEdge(int x) { rightEdge_ = x; }
    void SetActive(bool active) { active_ = active; }
    /// Starts a new window top: the walk counts as coming back from the right end.
    void ResetTurns();

    bool IsActive() const { return active_; }
    bool GetSideFlag() const { return sideFlag_; }
    int GetTurns() const { return turns_; }

    /// The feet in screen coordinates (height is the pet's plain height). A null pointer skips its value;
    /// false, and nothing written, for an unknown size preset or without a pet window.
    bool GetFootPositions(int* leftFoot, int* rightFoot, int* feetY, int* height) const;

    /// One frame of the walk; the frame time does not matter, only where the feet are.
    void Update(float dt);

private:
    bool IsWindowTopFunction() const;
    void Call(const char* function);

    Context context_;
    std::unique_ptr<IPetWindowHost> window_;
    bool active_ = false;
    int leftEdge_ = 0;
    int rightEdge_ = 0;
    bool sideFlag_ = false;
    int turns_ = 0;
};
