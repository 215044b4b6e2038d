#pragma once
#include "platform/WinTypes.h"

#include <OGRE/OgreFrameListener.h>

#include <string>

namespace Ogre
{
class Camera;
class MovableObject;
class SceneManager;
} // namespace Ogre

/// A 3D widget: an object in the pet's scene that works with the mouse and the keyboard. It gets the pet
/// window's messages and its frame calls only through the widget manager, and only while it is active.
class CPetWidget : public Ogre::FrameListener
{
public:
    /// Both outlive the widget: the scene manager and camera belong to the engine root, which the manager's
    /// owner shuts down only after the widgets were destroyed.
    CPetWidget(Ogre::SceneManager* sceneManager, Ogre::Camera* camera);
    ~CPetWidget() override;

    /// True takes the frame: the frame loop skips the pet's update.
    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    bool frameEnded(const Ogre::FrameEvent& event) override;

    /// Stores the value unless it is 0.
    virtual void SetValue(int value);
    virtual void ClearValue();
    virtual bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// For subclasses that want the remaining messages; ProcessMessage does not route to it.
    virtual bool OnOtherMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// Routes mouse and keyboard messages to their handlers; non-zero when the widget used the message.
    virtual int ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void SetName(const std::string& name) { name_ = name; }
    std::string GetName() const { return name_; }
    int GetValue() const { return value_; }

    /// The nearest object under a client point of the window, or null.
    Ogre::MovableObject* PickObjectAt(int x, int y, HWND window);
    /// The nearest object of that name under a client point of the window, or null.
    Ogre::MovableObject* FindObjectAt(int x, int y, HWND window, const std::string& name);

protected:
    Ogre::SceneManager* GetSceneManager() const { return sceneManager_; }
    Ogre::Camera* GetCamera() const { return camera_; }

private:
    /// Objects under the point nearest first; stops at the first one that accepts.
    template <class Accept> Ogre::MovableObject* Pick(int x, int y, HWND window, unsigned short limit, Accept accept);

    int value_ = 0;
    std::string name_;
    Ogre::SceneManager* sceneManager_;
    Ogre::Camera* camera_;
};
