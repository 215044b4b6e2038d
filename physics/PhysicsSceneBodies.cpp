// The toy-body half of PhysicsScene: the factory, reset, throw, the direct controls, dragging, the play area
// and stepping. The world's set-up lives in PhysicsScene.cpp.
#include "physics/PhysicsScene.h"

#include "bus/CMessageSystem.h"
#include "physics/NxBall.h"
#include "physics/NxCube.h"
#include "physics/NxFlyDisk.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/OGRE3DRenderSystem.h"
#include "physics/RopeNodeSceneRecord.h"
#include "physics/layer/PxScene.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kDraggedToys[] = {"CToy", "CBalloon", "CRope", "CVase"};
constexpr std::uint32_t kPlayAreaLineMs = 1000;
} // namespace

PxActor* PhysicsScene::BodyActor() const
{
    if (!currentBody)
        return nullptr;
    OGRE3DBody* body = currentBody->GetBody();
    return body ? body->getNxActor() : nullptr;
}

Ogre::SceneNode* PhysicsScene::GetBodyNode() const
{
    if (!currentBody)
        return nullptr;
    OGRE3DBody* body = currentBody->GetBody();
    return body ? body->getSceneNode() : nullptr;
}

bool PhysicsScene::IsNotBallOrDisk() const
{
    return !currentBody || (currentBody->GetKind() != kBodyBall && currentBody->GetKind() != kBodyFlyDisk);
}

void PhysicsScene::SetCurrentBody(NxBody* body)
{
    // A factory body put aside here is destroyed with the next factory body or the toy's stop.
    currentBody = body;
    if (frameListener)
        frameListener->SetCurrentBody(body);
}

void PhysicsScene::SetCurrentToy(CToy* toy, const std::string& className)
{
    currentToy = toy;
    currentToyClass = toy ? className : std::string();
}

void PhysicsScene::DropCurrentBody()
{
    if (currentBody && currentBody->GetBody())
        currentBody->Destroy(); // its own Destroy: a rope releases every node it made
    if (ownedBody && ownedBody.get() != currentBody && ownedBody->GetBody())
        ownedBody->Destroy();
    if (frameListener)
        frameListener->SetCurrentBody(nullptr);
    currentBody = nullptr;
    ownedBody.reset();
}

NxBody* PhysicsScene::CreateBody(int kind, const std::string& actorName, const std::string& objectName_)
{
    justCreated = true;
    objectName = objectName_;
    const std::string meshName = objectName_ + ".mesh";
    DropCurrentBody();
    if (!scene || !renderSystem)
        return nullptr;

    std::unique_ptr<NxBody> body;
    Real3 size(1, 1, 1);
    switch (kind)
    {
    case kBodyFlyDisk:
        SetProxyActive(false);
        body = std::make_unique<NxFlyDisk>(scene, renderSystem.get());
        size = Real3(1, 0.05f, 1);
        break;
    case kBodyBall:
        SetProxyActive(false);
        body = std::make_unique<NxBall>(scene, renderSystem.get());
        break;
    case kBodyCube:
        SetProxyActive(true);
        body = std::make_unique<NxCube>(scene, renderSystem.get());
        break;
    case kBodyBallKind1:
        SetProxyActive(true);
        body = std::make_unique<NxBall>(scene, renderSystem.get());
        body->SetKind(kBodyBallKind1);
        break;
    case kBodyRope:
        if (!links.makeRope)
            return nullptr;
        SetProxyActive(false);
        body = links.makeRope(scene, renderSystem.get(), sceneManager);
        if (!body)
            return nullptr;
        break;
    default:
        return nullptr;
    }
    body->SetMass(ballMass);
    body->Create(meshName, size);
    ownedBody = std::move(body);
    currentBody = ownedBody.get();

    if (links.selectTrayIcon)
        links.selectTrayIcon();
    if (Ogre::SceneNode* node = GetBodyNode())
    {
        nodeName = node->getName();
        node->setScale(ballScale, ballScale, ballScale);
    }
    PxActor* actor = BodyActor();
    if (actor && !proxyActors.empty())
        scene->setActorPairFlags(*actor, *proxyActors.front(), NX_NOTIFY_ON_START_TOUCH);
    if (actor)
        actor->setName(actorName);
    ApplyParameters();
    if (actor)
        startOrientation = actor->getGlobalOrientationQuat();
    return currentBody;
}

void PhysicsScene::ResetBody()
{
    if (currentBody && frameListener)
        frameListener->SetCurrentBody(currentBody);
    thrown = false;
    if (frameListener)
        frameListener->ParkBody();
    SetFrontWallCollision(false);
    if (currentBody && currentBody->GetBody())
    {
        currentBody->ResetTuning();
        const Real4 q(resetOrientation[3], resetOrientation[0], resetOrientation[1], resetOrientation[2]);
        currentBody->GetBody()->setGlobalOrientationQuat(q);
    }
}

void PhysicsScene::ResetCurrentBody()
{
    if (!currentBody)
        return;
    ResetBody();
    if (frameListener)
        frameListener->SetCurrentBody(currentBody);
}

void PhysicsScene::ClearCurrentToy()
{
    justCreated = false;
    if (frameListener)
        frameListener->ClearBody();
    thrown = false;
    DropCurrentBody();
    currentToy = nullptr;
    currentToyClass.clear();
}

void PhysicsScene::Throw(const Real3& angular, const Real3& linear)
{
    if (!currentBody)
        return;
    if (currentBody->GetKind() == kBodyRope || currentBody->GetKind() == kBodyCloth)
        currentBody->DragTo(linear);
    PxActor* actor = BodyActor();
    if (!actor)
        return;
    SetFrontWallCollision(false);
    actor->setGlobalOrientationQuat(startOrientation);
    actor->clearBodyFlag(NX_BF_KINEMATIC);
    actor->setLinearVelocity(linear);
    actor->setAngularVelocity(angular);
    thrown = true;
}

void PhysicsScene::ComputeThrow(const Real3& direction, float spin, Real3* angularOut, Real3* linearOut) const
{
    if (angularOut)
        *angularOut =
            Real3(maxAngularVelocity.x * spin * 20, maxAngularVelocity.y * spin * 20, maxAngularVelocity.z * spin * 20);
    if (linearOut)
        *linearOut = Real3(maxLinearVelocity.x * direction.x, maxLinearVelocity.y * direction.y,
                           maxLinearVelocity.z * direction.z);
}

void PhysicsScene::SetBodyVelocities(const Ogre::Vector3& linear, const Ogre::Vector3& angular)
{
    if (PxActor* actor = BodyActor())
    {
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(Real3(linear.x, linear.y, linear.z));
        actor->setAngularVelocity(Real3(angular.x, angular.y, angular.z));
    }
}

void PhysicsScene::PushBody(const Ogre::Vector3& direction)
{
    if (PxActor* actor = BodyActor())
    {
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(Real3());
        actor->setAngularVelocity(Real3());
        const Ogre::Vector3 f = direction * ballForce;
        actor->addForce(Real3(f.x, f.y, f.z), NX_FORCE, true);
    }
}

void PhysicsScene::MakeBodyKinematic()
{
    if (PxActor* actor = BodyActor())
        actor->raiseBodyFlag(NX_BF_KINEMATIC);
}

void PhysicsScene::LaunchBody()
{
    if (PxActor* actor = BodyActor())
    {
        currentBody->Deselect();
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(Real3(10, -1, 0));
        actor->setAngularVelocity(Real3());
    }
}

void PhysicsScene::SetBodyPosition(const Ogre::Vector3& position)
{
    if (currentBody && currentBody->GetBody())
        currentBody->GetBody()->setGlobalPosition(Real3(position.x, position.y, position.z));
}

bool PhysicsScene::ScreenToPlane(float d, const RECT& client, float x, float y, Ogre::Vector3& out) const
{
    const long width = client.right - client.left;
    const long height = client.bottom - client.top;
    Ogre::Camera* cam = camera;
    if (!cam && sceneManager && sceneManager->hasCamera("PlayerCam"))
        cam = sceneManager->getCamera("PlayerCam");
    if (!cam || width <= 0 || height <= 0)
        return false; // no area to cast through
    try
    {
        const Ogre::Ray ray = cam->getCameraToViewportRay(x / width, y / height);
        Ogre::Plane plane; // x + d == 0
        plane.normal = Ogre::Vector3::UNIT_X;
        plane.d = d;
        const std::pair<bool, Ogre::Real> hit = ray.intersects(plane);
        if (!hit.first)
            return false;
        out = ray.getPoint(hit.second);
        return true;
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
}

void PhysicsScene::DragToCursor()
{
    bool dragged = false;
    for (const char* name : kDraggedToys)
        dragged = dragged || currentToyClass == name;
    if (!currentToy || !dragged || !currentBody || !petWindow)
        return;
    RECT client;
    POINT cursor;
    if (!petWindow->ClientRect(client) || !petWindow->CursorInClient(cursor))
        return;
    if (client.right - client.left <= 0 || client.bottom - client.top <= 0)
        return;
    const long xs[2] = {client.left + 100, client.right - 100};
    const long ys[2] = {client.top + 10, client.bottom - 50};
    long x = cursor.x < xs[0] ? xs[0] : (cursor.x > xs[1] ? xs[1] : cursor.x);
    long y = cursor.y < ys[0] ? ys[0] : (cursor.y > ys[1] ? ys[1] : cursor.y);
    Ogre::Vector3 point;
    if (!ScreenToPlane(-ballResetPos.x, client, static_cast<float>(x), static_cast<float>(y), point))
        return;
    currentBody->SetGlobalPosition(point.x, point.y, point.z);
    // The balloon's bubble also moves its cloth's first vertex there; that body does it in its own
    // SetGlobalPosition.
}

void PhysicsScene::KeepPetInPlayArea()
{
    if (!petNode || !currentBody)
        return;
    const Ogre::AxisAlignedBox& box = petNode->_getWorldAABB();
    if (!box.isFinite())
        return;
    const Ogre::AxisAlignedBox::Corners corners = box.getAllCorners();
    auto firstCorner = [&corners](auto test) -> const Ogre::Vector3*
    {
        for (int i = 0; i < 8; ++i)
            if (test(corners[i]))
                return &corners[i];
        return nullptr;
    };
    const bool pastFront = firstCorner([](const Ogre::Vector3& c) { return c.x > 0; }) != nullptr;
    if (IsNotBallOrDisk())
    {
        if (justCreated && pastFront)
        {
            justCreated = false;
            petNode->translate(-5, 0, 0);
        }
        return;
    }
    if (pastFront)
        petNode->translate(-0.01f, 0, 0);
    const float x = petNode->getPosition().x;
    if (x < -10)
        return;
    const float factor = 1 - std::fabs(x - 3) / 15;
    const std::uint32_t now = hl::Services::current().clock->nowMs();
    if (!playAreaLineWritten || now - lastPlayAreaLineMs >= kPlayAreaLineMs)
    {
        char text[64];
        std::snprintf(text, sizeof text, "prep:%f %f", factor, x);
        Console(text, "light green");
        lastPlayAreaLineMs = now;
        playAreaLineWritten = true;
    }
    if (firstCorner([](const Ogre::Vector3& c) { return c.z > 3.5f; }))
        petNode->translate(0, 0, -(factor * 0.12f));
    if (firstCorner([](const Ogre::Vector3& c) { return c.z < -3.5f; }))
        petNode->translate(0, 0, factor * 0.12f);
}

void PhysicsScene::AdvanceWorld(float dt)
{
    if (!scene)
        return;
    scene->simulate(dt);
    if (renderSystem)
        renderSystem->SyncNodes();
}

void PhysicsScene::StepRawScene(float dt)
{
    if (!scene)
        return;
    scene->simulate(dt * 10);
    for (const auto& actor : scene->getActors())
    {
        auto* record = dynamic_cast<RopeNodeSceneRecord*>(actor->getRecord());
        if (!record || record->actor != actor.get() || !record->node)
            continue;
        const Real3 p = actor->getGlobalPosition();
        const Real4 q = actor->getGlobalOrientationQuat();
        record->node->setPosition(p.x, p.y, p.z);
        record->node->setOrientation(q.w, q.x, q.y, q.z);
        if (record->secondNode)
            record->secondNode->setPosition(p.x, p.y, p.z);
    }
    if (renderSystem)
        renderSystem->SyncNodes();
}
