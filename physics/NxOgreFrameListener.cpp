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

std::string ParentName(const Ogre::MovableObject* object)
{
    const Ogre::SceneNode* node = object ? object->getParentSceneNode() : nullptr;
    return node ? node->getName() : std::string();
}
} // namespace

NxOgreFrameListener::NxOgreFrameListener(PhysicsScene& physics_, Ogre::Camera* camera_,
                                         Ogre::SceneManager* sceneManager_, NxAppCallback* contactReport_,
                                         CMouseCommand& mouse_)
    : physics(physics_), mouse(mouse_), sceneManager(sceneManager_), camera(camera_), contactReport(contactReport_)
{
    if (sceneManager)
        rayQuery = sceneManager->createRayQuery(Ogre::Ray(), 0xFFFFFFFF);
    if (contactReport)
    {
        contactReport->SetBallContact(false);
        contactReport->SetDiskContact(false);
    }
}

NxOgreFrameListener::~NxOgreFrameListener()
{
    if (sceneManager && rayQuery)
        sceneManager->destroyQuery(rayQuery);
}

LRESULT NxOgreFrameListener::ProcessMessage(NxOgreFrameListener* listener, HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam)
{
    if (!listener)
        return 1;
    PhysicsScene& physics = listener->physics;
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
    if (physics.IsThrown())
    {
        ++throwFrames;
        if (throwFrames > kOpenWallFrames)
            physics.SetFrontWallCollision(true);
    }
    else
        throwFrames = 0;
    frameTime = event.timeSinceLastFrame;
    if (grabbed)
    {
        if (owner)
            owner->ClearWindowDrag();
        physics.SetMouseState(1);
        physics.DragToCursor();
        mouse.Update(frameTime);
    }
    else
        physics.SetMouseState(0);
    physics.KeepPetInPlayArea();
    const float step = frameTime / physics.GetTimeScale();
    const PhysicsLinks& links = physics.Links();
    if (links.bubbleCount && links.bubbleCount() > 0)
    {
        if (links.updateBubbles)
            links.updateBubbles();
        physics.AdvanceWorld(step);
    }
    if (!physics.GetCurrentBody())
        return true;
    if (physics.IsProxyActive())
        physics.UpdateProxy();
    ReportContacts();
    if (physics.IsStepEnabled() && currentBody)
    {
        if (currentBody->GetKind() == kBodyRope)
            physics.StepRawScene(step);
        else
            physics.AdvanceWorld(step);
        currentBody->DragUpdate();
    }
    return true;
}

void NxOgreFrameListener::ReportContacts()
{
    if (!contactReport)
        return;
    // Console lines: a modal box here would stop the render loop.
    CMessageSystem& bus = physics.Links().bus ? *physics.Links().bus : CMessageSystem::Instance();
    if (contactReport->IsBallContact())
    {
        bus.Post(Msg::ConsoleLine, "%s%s", "dog is Contact with ball: 球来了", "light yellow");
        contactReport->SetBallContact(false);
    }
    if (contactReport->IsDiskContact())
    {
        bus.Post(Msg::ConsoleLine, "%s%s", "dog is Contact with ball: 飞盘来了", "light yellow");
        contactReport->SetDiskContact(false);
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
        if (wParam == MK_LBUTTON && owner && !owner->IsMouseForwardBlocked())
            owner->OnMouseMessage(window, message, wParam, lParam);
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
    IPhysicsWindow* window = physics.GetPetWindow();
    RECT client;
    if (!window || !window->ClientRect(client) || !camera || !rayQuery)
        return;
    const long width = client.right - client.left;
    const long height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return; // nothing to cast a ray through
    const float u = static_cast<float>(GET_X_LPARAM(lParam)) / width;
    const float v = static_cast<float>(GET_Y_LPARAM(lParam)) / height;
    rayQuery->setRay(camera->getCameraToViewportRay(u, v));
    rayQuery->setSortByDistance(true);
    Ogre::SceneNode* bodyNode = physics.GetBodyNode();
    if (!currentBody || !currentBody->GetBody() || !bodyNode)
        return;
    const std::string target = bodyNode->getName();
    const Ogre::RaySceneQueryResult& results = rayQuery->execute();
    std::string candidate = results.empty() ? std::string() : ParentName(results.front().movable);
    for (const Ogre::RaySceneQueryResultEntry& entry : results)
    {
        candidate = ParentName(entry.movable);
        if (currentBody->OwnsActor(candidate.c_str()))
        {
            candidate = target;
            break;
        }
        if (candidate == target)
            break;
    }
    if (candidate != target)
        return;
    grabbed = true;
    physics.SetFrontWallCollision(false);
    physics.ResetBody();
}

void NxOgreFrameListener::OnLeftUp()
{
    if (physics.Links().growBubble)
        physics.Links().growBubble(false);
    if (grabbed && currentBody)
    {
        mouse.SampleCursor();
        Real3 angular, linear;
        if (ComputeThrowFromMouse(&angular, &linear))
            physics.Throw(angular, linear);
    }
    grabbed = false;
}

void NxOgreFrameListener::OnDoubleClick()
{
    physics.SetMouseState(2);
    const PhysicsLinks& links = physics.Links();
    if (links.growBubble)
        links.growBubble(false);
    physics.ResetBody();
    // A double click sets the bubbles going: after the reset, which would take the thrown mark away again.
    if (links.bubbleCount && links.bubbleCount() > 0)
        physics.SetThrown(true);
    ShowToyConsole(true);
}

bool NxOgreFrameListener::ComputeThrowFromMouse(Real3* angularOut, Real3* linearOut)
{
    int dx = 0, dy = 0;
    mouse.GetDelta(dx, dy);
    IPhysicsWindow* window = physics.GetPetWindow();
    RECT client;
    if (!window || !window->ClientRect(client))
        return false;
    const float w = static_cast<float>(client.right - client.left);
    const float h = static_cast<float>(client.bottom - client.top);
    if (w <= 0 || h <= 0)
        return false;
    const float a = dy / h;
    const float b = dx / w;
    physics.ComputeThrow(Real3(std::fabs(a), -a, -b), b, angularOut, linearOut);
    return true;
}

void NxOgreFrameListener::ParkBody()
{
    if (!currentBody || !currentBody->GetBody())
        return;
    currentBody->GetBody()->setGlobalPosition(resetPosition);
    currentBody->GetBody()->getNxActor()->raiseBodyFlag(NX_BF_KINEMATIC);
}

void NxOgreFrameListener::ClearBody()
{
    currentBody = nullptr;
    ShowToyConsole(false);
}

void NxOgreFrameListener::ShowToyConsole(bool show)
{
    if (physics.Links().showToyConsole)
        physics.Links().showToyConsole(show);
}
