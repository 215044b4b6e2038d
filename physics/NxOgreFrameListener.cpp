/*
 * Drives the physics every frame and turns left-button input on the current toy body into grab,
 * drag and throw. The window procedure passes messages through ProcessMessage to OnMouseMessage. A
 * press that hits the body sets grabbed_; while grabbed_ is set, frameStarted drags the body to
 * the cursor each frame, and on release the cursor's movement becomes a throw. Each frame also
 * counts throw frames to close the front wall, keeps the pet and the body in place, steps the
 * world and posts contact lines. The scene's current body gates the per-frame work, while
 * currentBody_, set from outside, gates stepping, picking and throwing.
 */
#include "physics/NxOgreFrameListener.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/IPhysicsOwner.h"
#include "physics/NxAppCallback.h"
#include "physics/NxBody.h"
#include "physics/PhysicsScene.h"
#include "physics/layer/PxActor.h"
#include "platform/desktop/CMouseCommand.h"

#include <OgreCamera.h>
#include <OgreMovableObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

namespace
{
constexpr UINT kFirstKey = 0x100;
constexpr UINT kLastKey = 0x109;
constexpr UINT kFirstMouse = 0x200;
constexpr UINT kLastMouse = 0x20E;
/// How far from a thin body's links a press still takes it (the rope's links are 0.08 thick).
constexpr float kThinBodyReach = 0.15f;

// Empty when there is no object or it has no parent node. An empty name never matches the body
// node's name.
std::string ParentName(const Ogre::MovableObject* object)
{
    const Ogre::SceneNode* node = object ? object->getParentSceneNode() : nullptr;
    return node ? node->getName() : std::string();
}
} // namespace

NxOgreFrameListener::NxOgreFrameListener(PhysicsScene& physics, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                                         NxAppCallback* contactReport, CMouseCommand& mouse)
    : physics_(physics), mouse_(mouse), sceneManager_(sceneManager), camera_(camera), contactReport_(contactReport)
{
    // One query is made here and re-aimed on every press; the all-ones mask takes objects of every
    // query type.
    if (sceneManager_)
        rayQuery_ = sceneManager_->createRayQuery(Ogre::Ray(), 0xFFFFFFFF);
    if (contactReport_)
    {
        // Clears contact flags set before the listener existed, so the first frame reports nothing
        // stale.
        contactReport_->SetBallContact(false);
        contactReport_->SetDiskContact(false);
    }
}

NxOgreFrameListener::~NxOgreFrameListener()
{
    if (sceneManager_ && rayQuery_)
        sceneManager_->destroyQuery(rayQuery_);
}

LRESULT NxOgreFrameListener::ProcessMessage(NxOgreFrameListener* listener, HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam)
{
    if (!listener)
        return 1;
    PhysicsScene& physics = listener->physics_;
    // The bubbleCount link is optional; without it the count is taken as zero.
    const int bubbles = physics.Links().bubbleCount ? physics.Links().bubbleCount() : 0;
    if (bubbles == 0 && !physics.GetCurrentBody())
        return 1;
    if (message >= kFirstKey && message <= kLastKey)
        listener->OnKeyMessage(window, message, wParam, lParam);
    else if (message >= kFirstMouse && message <= kLastMouse)
        listener->OnMouseMessage(window, message, wParam, lParam);
    return 1;
}

bool NxOgreFrameListener::frameStarted(const Ogre::FrameEvent& event)
{
    if (physics_.IsThrown())
    {
        // Counts consecutive frames of a throw. On frame 51 (count above 50) the front wall
        // becomes solid and stays so. Any frame that is not thrown resets the count.
        ++throwFrames_;
        if (throwFrames_ > kOpenWallFrames)
            physics_.SetFrontWallCollision(true);
    }
    else
        throwFrames_ = 0;
    frameTime_ = event.timeSinceLastFrame;
    if (grabbed_)
    {
        if (owner_)
            owner_->ClearWindowDrag();
        // Mouse state 1 while held and 0 otherwise. The 2 set by a double click lasts only until
        // the next frame.
        physics_.SetMouseState(1);
        physics_.DragToCursor();
        mouse_.Update(frameTime_);
    }
    else
        physics_.SetMouseState(0);
    physics_.KeepPetInPlayArea();
    physics_.KeepBodyInView(); // before the bubbles are drawn
    // Example: a 0.016 s frame with TimeScale 1.1 steps the world by about 0.0145 s.
    const float step = frameTime_ / physics_.GetTimeScale();
    const PhysicsLinks& links = physics_.Links();
    if (links.bubbleCount && links.bubbleCount() > 0)
    {
        if (links.updateBubbles)
            links.updateBubbles();
        physics_.AdvanceWorld(step);
    }
    // Without a current body in the scene, only the bubbles are stepped and nothing below runs.
    if (!physics_.GetCurrentBody())
        return true;
    if (physics_.IsProxyActive())
        physics_.UpdateProxy();
    ReportContacts();
    if (physics_.IsStepEnabled() && currentBody_)
    {
        // The rope is stepped through StepRawScene instead of AdvanceWorld. DragUpdate runs after
        // the step, so it sees the new pose.
        if (currentBody_->GetKind() == kBodyRope)
            physics_.StepRawScene(step);
        else
            physics_.AdvanceWorld(step);
        currentBody_->DragUpdate();
    }
    return true;
}

void NxOgreFrameListener::ReportContacts()
{
    if (!contactReport_)
        return;
    // Console lines: a modal box here would stop the render loop.
    CMessageSystem& bus = physics_.Links().bus ? *physics_.Links().bus : CMessageSystem::Instance();
    // Each flag is posted once and then cleared, so the callback must set it again for another
    // line.
    if (contactReport_->IsBallContact())
    {
        bus.Post(Msg::ConsoleLine, "%s%s", "dog is Contact with ball: 球来了", "light yellow");
        contactReport_->SetBallContact(false);
    }
    if (contactReport_->IsDiskContact())
    {
        bus.Post(Msg::ConsoleLine, "%s%s", "dog is Contact with ball: 飞盘来了", "light yellow");
        contactReport_->SetDiskContact(false);
    }
}

bool NxOgreFrameListener::OnKeyMessage(HWND, UINT, WPARAM, LPARAM)
{
    return true;
}

bool NxOgreFrameListener::OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
        // Only an exact MK_LBUTTON is forwarded, so a left drag with Shift or Ctrl held is not.
        if (wParam == MK_LBUTTON && owner_ && !owner_->IsMouseForwardBlocked())
            owner_->OnMouseMessage(window, message, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        OnLeftDown(window, lParam);
        break;
    case WM_LBUTTONUP:
        OnLeftUp();
        break;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick();
        break;
    default:
        break;
    }
    return true;
}

void NxOgreFrameListener::OnLeftDown(HWND, LPARAM lParam)
{
    IPhysicsWindow* window = physics_.GetPetWindow();
    RECT client;
    if (!window || !window->ClientRect(client) || !camera_ || !rayQuery_)
        return;
    const long width = client.right - client.left;
    const long height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return; // nothing to cast a ray through
    // Cursor position as a fraction of the client area: (50, 25) in a 200 by 100 area gives u 0.25
    // and v 0.25.
    const float u = static_cast<float>(GET_X_LPARAM(lParam)) / width;
    const float v = static_cast<float>(GET_Y_LPARAM(lParam)) / height;
    rayQuery_->setRay(camera_->getCameraToViewportRay(u, v));
    rayQuery_->setSortByDistance(true);
    Ogre::SceneNode* bodyNode = physics_.GetBodyNode();
    if (!currentBody_ || !currentBody_->GetBody() || !bodyNode)
        return;
    const std::string target = bodyNode->getName();
    const Ogre::RaySceneQueryResult& results = rayQuery_->execute();
    // Hits are walked nearest first. A hit on a node the body owns, such as a rope link, counts as
    // the body node, and so does a hit on the body node itself. When nothing matches, candidate
    // ends as the farthest hit's name and differs from target.
    std::string candidate = results.empty() ? std::string() : ParentName(results.front().movable);
    for (const Ogre::RaySceneQueryResultEntry& entry : results)
    {
        candidate = ParentName(entry.movable);
        if (currentBody_->OwnsActor(candidate.c_str()))
        {
            candidate = target;
            break;
        }
        if (candidate == target)
            break;
    }
    // A thin body is also taken by a press just beside it: the frame the user saw may be a step behind.
    const Ogre::Ray ray = rayQuery_->getRay();
    // PassesNear is false unless the body overrides it, so other bodies must be hit by the ray
    // itself.
    if (candidate != target &&
        !currentBody_->PassesNear(Real3(ray.getOrigin().x, ray.getOrigin().y, ray.getOrigin().z),
                                  Real3(ray.getDirection().x, ray.getDirection().y, ray.getDirection().z),
                                  kThinBodyReach))
        return;
    grabbed_ = true;
    // The front wall stays open from the grab until frameStarted has counted kOpenWallFrames
    // thrown frames.
    physics_.SetFrontWallCollision(false);
    physics_.ResetBody();
}

void NxOgreFrameListener::OnLeftUp()
{
    // Bubble growth stops on every release, held body or not.
    if (physics_.Links().growBubble)
        physics_.Links().growBubble(false);
    if (grabbed_ && currentBody_)
    {
        // The cursor is sampled before the delta is read in ComputeThrowFromMouse.
        mouse_.SampleCursor();
        Real3 angular, linear;
        if (ComputeThrowFromMouse(&angular, &linear))
            physics_.Throw(angular, linear);
    }
    // Cleared even when the window had no area and no throw was made.
    grabbed_ = false;
}

void NxOgreFrameListener::OnDoubleClick()
{
    physics_.SetMouseState(2);
    const PhysicsLinks& links = physics_.Links();
    if (links.growBubble)
        links.growBubble(false);
    physics_.ResetBody();
    // A double click sets the bubbles going: after the reset, which would take the thrown mark away again.
    if (links.bubbleCount && links.bubbleCount() > 0)
        physics_.SetThrown(true);
    ShowToyConsole(true);
}

bool NxOgreFrameListener::ComputeThrowFromMouse(Real3* angularOut, Real3* linearOut)
{
    int dx = 0, dy = 0;
    mouse_.GetDelta(dx, dy);
    IPhysicsWindow* window = physics_.GetPetWindow();
    RECT client;
    if (!window || !window->ClientRect(client))
        return false;
    const float w = static_cast<float>(client.right - client.left);
    const float h = static_cast<float>(client.bottom - client.top);
    if (w <= 0 || h <= 0)
        return false;
    // Drag as fractions of the window. Example: dy = -40 in a height of 200 and dx = 30 in a width
    // of 300 give a = -0.2 and b = 0.1, so the vector is (0.2, 0.2, -0.1) with b = 0.1. fabs keeps
    // x positive whichever way the cursor moved.
    const float a = dy / h;
    const float b = dx / w;
    physics_.ComputeThrow(Real3(std::fabs(a), -a, -b), b, angularOut, linearOut);
    return true;
}

void NxOgreFrameListener::ParkBody()
{
    if (!currentBody_ || !currentBody_->GetBody())
        return;
    // setGlobalPosition also moves the node. The kinematic flag keeps the simulation from moving
    // the body afterwards.
    currentBody_->GetBody()->setGlobalPosition(resetPosition_);
    currentBody_->GetBody()->getNxActor()->raiseBodyFlag(NX_BF_KINEMATIC);
}

void NxOgreFrameListener::ClearBody()
{
    // The body is only forgotten here, not destroyed.
    currentBody_ = nullptr;
    ShowToyConsole(false);
}

void NxOgreFrameListener::ShowToyConsole(bool show)
{
    if (physics_.Links().showToyConsole)
        physics_.Links().showToyConsole(show);
}
