/*
 * Owns the widgets in registration order and routes the pet window's messages and frame calls to
 * the one active widget, a raw pointer into the list. The particle-effect widget also gets every
 * frameRenderingQueued call.
 */
#include "presentation/CPetWidgetManager.h"

#include "presentation/CPetWidget.h"

#include <loki/Singleton.h>

namespace
{
constexpr const char* kAlwaysQueuedWidget = "ParticleEffectManager";
}

CPetWidgetManager::CPetWidgetManager() = default;
CPetWidgetManager::~CPetWidgetManager() = default;

CPetWidgetManager& CPetWidgetManager::Instance()
{
    return Loki::SingletonHolder<CPetWidgetManager>::Instance();
}

void CPetWidgetManager::AddWidget(std::unique_ptr<CPetWidget> widget)
{
    if (!widget)
        return;
    // When the same object is passed twice, it is released from the argument so the list stays its
    // only owner. Names are not checked, so FindWidget returns the first of several equal names.
    for (const auto& known : widgets_)
        if (known == widget)
        {
            widget.release(); // already owned by the list
            return;
        }
    widgets_.push_back(std::move(widget));
}

void CPetWidgetManager::DestroyWidgets()
{
    // Cleared before the list, so active_ never points at a destroyed widget.
    active_ = nullptr;
    widgets_.clear();
}

CPetWidget* CPetWidgetManager::FindWidget(const std::string& name) const
{
    for (const auto& widget : widgets_)
        if (widget->GetName() == name)
            return widget.get();
    return nullptr;
}

void CPetWidgetManager::SetActiveWidget(const std::string& name)
{
    active_ = FindWidget(name);
}

CPetWidget* CPetWidgetManager::GetWidgetAt(int index) const
{
    // Negative and past-the-end indexes give null.
    if (index < 0 || index >= static_cast<int>(widgets_.size()))
        return nullptr;
    return widgets_[static_cast<std::size_t>(index)].get();
}

int CPetWidgetManager::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return active_ ? active_->ProcessMessage(window, message, wParam, lParam) : 0;
}

bool CPetWidgetManager::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    // The care effects advance their particles every frame, active or not.
    if (CPetWidget* effects = FindWidget(kAlwaysQueuedWidget))
        effects->frameRenderingQueued(event);
    return active_ ? active_->frameRenderingQueued(event) : false;
}

bool CPetWidgetManager::frameStarted(const Ogre::FrameEvent& event)
{
    return active_ ? active_->frameStarted(event) : false;
}
