#pragma once
#include "platform/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
struct FrameEvent;
}

class CPetWidget;

/// The registry of the 3D widgets: owns them, finds them by name and routes the pet window's messages and the
/// frame calls to the one active widget.
class CPetWidgetManager
{
public:
    CPetWidgetManager();
    virtual ~CPetWidgetManager();
    CPetWidgetManager(const CPetWidgetManager&) = delete;
    CPetWidgetManager& operator=(const CPetWidgetManager&) = delete;

    /// The program-wide manager (created on first use).
    static CPetWidgetManager& Instance();

    /// Takes ownership of a widget; null is ignored.
    void AddWidget(std::unique_ptr<CPetWidget> widget);
    /// The first widget with exactly that name (case-sensitive), or null.
    CPetWidget* FindWidget(const std::string& name) const;
    /// The named widget becomes active; an unknown or empty name leaves none active.
    void SetActiveWidget(const std::string& name);
    CPetWidget* GetActiveWidget() const { return active_; }
    /// The widget at a registration index, or null out of range.
    CPetWidget* GetWidgetAt(int index) const;
    int GetWidgetCount() const { return static_cast<int>(widgets_.size()); }
    /// Destroys every widget. The application calls it before the engine shuts down, because the widgets
    /// remove their objects from the scene when they are destroyed.
    void DestroyWidgets();

    /// The active widget's answer to a pet-window message; 0 without an active widget.
    virtual int ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// "ParticleEffectManager" always sees this call; the result is the active widget's.
    virtual bool frameRenderingQueued(const Ogre::FrameEvent& event);
    /// True when the active widget takes the frame.
    virtual bool frameStarted(const Ogre::FrameEvent& event);

private:
    std::vector<std::unique_ptr<CPetWidget>> widgets_;
    CPetWidget* active_ = nullptr; // one of widgets_
};
