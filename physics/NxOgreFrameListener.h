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

    void SetResetPosition(const Real3& position) { resetPosition = position; }
    Real3 GetResetPosition() const { return resetPosition; }
    /// owner outlives the listener; null: nobody is called back.
    void SetOwner(IPhysicsOwner* value) { owner = value; }
    void SetCurrentBody(NxBody* body) { currentBody = body; }
    NxBody* GetCurrentBody() const { return currentBody; }
    /// Puts the current body at the reset position and makes it kinematic.
    void ParkBody();
    /// Forgets the body and hides the toy console.
    void ClearBody();
    bool IsGrabbed() const { return grabbed; }
    int GetThrowFrames() const { return throwFrames; }

private:
    void OnLeftDown(HWND window, LPARAM lParam);
    void OnLeftUp();
    void OnDoubleClick();
    void ReportContacts();
    void ShowToyConsole(bool show);

    PhysicsScene& physics;
    IPhysicsOwner* owner = nullptr;
    CMouseCommand& mouse;
    Ogre::SceneManager* sceneManager;
    Ogre::Camera* camera;
    Ogre::RaySceneQuery* rayQuery = nullptr;
    bool grabbed = false;
    NxAppCallback* contactReport;
    Real3 resetPosition;
    NxBody* currentBody = nullptr;
    float frameTime = 0.0f;
    int throwFrames = 0;
};
