#pragma once
#include "physics/layer/PxMath.h"
#include "platform/WinTypes.h"

#include <OgreFrameListener.h>

class CMouseCommand;
class IPhysicsOwner;
class NxAppCallback;
class NxBody;
class PhysicsScene;

namespace Ogre
{
class Camera;
class RaySceneQuery;
class SceneManager;
} // namespace Ogre

/// The per-frame driver of the physics world and the mouse front-end of the toy body: it steps the world
/// by the frame time divided by the time scale, moves the pet's proxy, makes the front wall solid once a
/// throw has flown 50 frames, and turns left-button presses on the current body into grab, drag and throw.
class NxOgreFrameListener : public Ogre::FrameListener
{
public:
    /// Frames a thrown body flies before the front wall closes behind it.
    static constexpr int kOpenWallFrames = 50;

    /// physics, camera, sceneManager, contactReport and mouse outlive the listener.
    NxOgreFrameListener(PhysicsScene& physics, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                        NxAppCallback* contactReport, CMouseCommand& mouse);
    ~NxOgreFrameListener() override;
    NxOgreFrameListener(const NxOgreFrameListener&) = delete;
    NxOgreFrameListener& operator=(const NxOgreFrameListener&) = delete;

    /// The pet window's procedure hands every message here first. Only while a toy body or a soap bubble
    /// exists do keys and mouse messages reach the listener; otherwise (a null listener too) 1 at once.
    static LRESULT ProcessMessage(NxOgreFrameListener* listener, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam);

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool OnKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// The throw's velocities from the cursor's movement since the last reference point; false when the
    /// window has no area.
    bool ComputeThrowFromMouse(Real3* angularOut, Real3* linearOut);

    void SetResetPosition(const Real3& position) { resetPosition_ = position; }
    Real3 GetResetPosition() const { return resetPosition_; }
    /// owner outlives the listener; null: nobody is called back.
    void SetOwner(IPhysicsOwner* value) { owner_ = value; }
    void SetCurrentBody(NxBody* body) { currentBody_ = body; }
    NxBody* GetCurrentBody() const { return currentBody_; }
    /// Puts the current body at the reset position and makes it kinematic.
    void ParkBody();
    /// Forgets the body and hides the toy console.
    void ClearBody();
    bool IsGrabbed() const { return grabbed_; }
    int GetThrowFrames() const { return throwFrames_; }

private:
    void OnLeftDown(HWND window, LPARAM lParam);
    void OnLeftUp();
    void OnDoubleClick();
    void ReportContacts();
    void ShowToyConsole(bool show);

    PhysicsScene& physics_;
    IPhysicsOwner* owner_ = nullptr;
    CMouseCommand& mouse_;
    Ogre::SceneManager* sceneManager_;
    Ogre::Camera* camera_;
    Ogre::RaySceneQuery* rayQuery_ = nullptr;
    bool grabbed_ = false;
    NxAppCallback* contactReport_;
    Real3 resetPosition_;
    NxBody* currentBody_ = nullptr;
    float frameTime_ = 0.0f;
    int throwFrames_ = 0;
};
