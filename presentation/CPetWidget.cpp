/*
 * A base widget that does nothing: its frame hooks never take the frame and its message handlers
 * use nothing, so subclasses override what they need. ProcessMessage sorts a message into the
 * mouse or key handler. Pick casts a ray from the camera through a client point to find scene
 * objects.
 */
#include "presentation/CPetWidget.h"

#include "platform/qt/ClientArea.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneQuery.h>

namespace
{
bool IsMouseMessage(UINT message)
{
    return message >= 0x200 && message <= 0x20E;
}

bool IsKeyMessage(UINT message)
{
    return message >= 0x100 && message <= 0x109;
}
} // namespace

CPetWidget::CPetWidget(Ogre::SceneManager* sceneManager, Ogre::Camera* camera)
    : sceneManager_(sceneManager), camera_(camera)
{
}

CPetWidget::~CPetWidget() = default;

bool CPetWidget::frameStarted(const Ogre::FrameEvent&)
{
    return false;
}

bool CPetWidget::frameRenderingQueued(const Ogre::FrameEvent&)
{
    return false;
}

bool CPetWidget::frameEnded(const Ogre::FrameEvent&)
{
    return false;
}

void CPetWidget::SetValue(int value)
{
    // 0 is ignored here, so ClearValue is the only way back to 0.
    if (value != 0)
        value_ = value;
}

void CPetWidget::ClearValue()
{
    value_ = 0;
}

bool CPetWidget::OnMouseMessage(HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

bool CPetWidget::OnKeyMessage(HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

bool CPetWidget::OnOtherMessage(HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

int CPetWidget::ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ending the session must never be swallowed by a widget.
    if (message == WM_QUERYENDSESSION)
        return 0;
    // Both ranges are inclusive. Messages outside them answer 0 without reaching OnOtherMessage.
    if (IsMouseMessage(message))
        return OnMouseMessage(window, message, wParam, lParam) ? 1 : 0;
    if (IsKeyMessage(message))
        return OnKeyMessage(window, message, wParam, lParam) ? 1 : 0;
    return 0;
}

template <class Accept>
Ogre::MovableObject* CPetWidget::Pick(int x, int y, HWND window, unsigned short limit, Accept accept)
{
    int width = 0;
    int height = 0;
    // A window whose client size cannot be read yields null. Otherwise the point is scaled to
    // viewport fractions, e.g. x 200 of width 400 gives 0.5.
    if (!sceneManager_ || !camera_ || !GetClientSize(window, width, height))
        return nullptr;
    const Ogre::Ray ray = camera_->getCameraToViewportRay(static_cast<float>(x) / static_cast<float>(width),
                                                          static_cast<float>(y) / static_cast<float>(height));
    Ogre::RaySceneQuery* query = sceneManager_->createRayQuery(ray, 0xFFFFFFFF);
    // The limit caps the sorted results: 1 keeps only the nearest object, 0 keeps all of them.
    query->setSortByDistance(true, limit);
    Ogre::MovableObject* found = nullptr;
    for (const Ogre::RaySceneQueryResultEntry& entry : query->execute())
    {
        // Entries without a movable object are skipped.
        if (entry.movable && accept(*entry.movable))
        {
            found = entry.movable;
            break;
        }
    }
    // The query is released on every path, whether an object was found or not.
    query->clearResults();
    sceneManager_->destroyQuery(query);
    return found;
}

Ogre::MovableObject* CPetWidget::PickObjectAt(int x, int y, HWND window)
{
    return Pick(x, y, window, 1, [](const Ogre::MovableObject&) { return true; });
}

Ogre::MovableObject* CPetWidget::FindObjectAt(int x, int y, HWND window, const std::string& name)
{
    // Keeping all results lets a named object behind others still be found.
    return Pick(x, y, window, 0, [&name](const Ogre::MovableObject& object) { return object.getName() == name; });
}
