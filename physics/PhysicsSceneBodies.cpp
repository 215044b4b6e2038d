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
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kDraggedToys[] = {"CToy", "CBalloon", "CRope", "CVase"};
constexpr std::uint32_t kPlayAreaLineMs = 1000;
/// How far in from the view's sides the pet is kept, per unit of depth (about 3 % of the window each side).
constexpr float kViewMargin = 0.03f;
/// How far the husky's coat reaches out from its bones, in the model's units (about 0.07; a little more).
constexpr float kCoat = 0.12f;
} // namespace

PxActor* PhysicsScene::BodyActor() const
{
    if (!currentBody_)
        return nullptr;
    OGRE3DBody* body = currentBody_->GetBody();
    return body ? body->getNxActor() : nullptr;
}

Ogre::SceneNode* PhysicsScene::GetBodyNode() const
{
    if (!currentBody_)
        return nullptr;
    OGRE3DBody* body = currentBody_->GetBody();
    return body ? body->getSceneNode() : nullptr;
}

bool PhysicsScene::IsNotBallOrDisk() const
{
    return !currentBody_ || (currentBody_->GetKind() != kBodyBall && currentBody_->GetKind() != kBodyFlyDisk);
}

void PhysicsScene::SetCurrentBody(NxBody* body)
{
    // A factory body put aside here is destroyed with the next factory body or the toy's stop.
    currentBody_ = body;
    if (frameListener_)
        frameListener_->SetCurrentBody(body);
}

void PhysicsScene::SetCurrentToy(CToy* toy, const std::string& className)
{
    currentToy_ = toy;
    currentToyClass_ = toy ? className : std::string();
}

void PhysicsScene::DropCurrentBody()
{
    if (currentBody_ && currentBody_->GetBody())
        currentBody_->Destroy(); // its own Destroy: a rope releases every node it made
    if (ownedBody_ && ownedBody_.get() != currentBody_ && ownedBody_->GetBody())
        ownedBody_->Destroy();
    if (frameListener_)
        frameListener_->SetCurrentBody(nullptr);
    currentBody_ = nullptr;
    ownedBody_.reset();
}

NxBody* PhysicsScene::CreateBody(int kind, const std::string& actorName, const std::string& objectName)
{
    justCreated_ = true;
    objectName_ = objectName;
    const std::string meshName = objectName + ".mesh";
    DropCurrentBody();
    if (!scene_ || !renderSystem_)
        return nullptr;

    std::unique_ptr<NxBody> body;
    Real3 size(1, 1, 1);
    switch (kind)
    {
    case kBodyFlyDisk:
        SetProxyActive(false);
        body = std::make_unique<NxFlyDisk>(scene_, renderSystem_.get());
        size = Real3(1, 0.05f, 1);
        break;
    case kBodyBall:
        SetProxyActive(false);
        body = std::make_unique<NxBall>(scene_, renderSystem_.get());
        break;
    case kBodyCube:
        SetProxyActive(true);
        body = std::make_unique<NxCube>(scene_, renderSystem_.get());
        break;
    case kBodyBallKind1:
        SetProxyActive(true);
        body = std::make_unique<NxBall>(scene_, renderSystem_.get());
        body->SetKind(kBodyBallKind1);
        break;
    case kBodyRope:
        if (!links_.makeRope)
            return nullptr;
        SetProxyActive(false);
        body = links_.makeRope(scene_, renderSystem_.get(), sceneManager_);
        if (!body)
            return nullptr;
        break;
    default:
        return nullptr;
    }
    body->SetMass(ballMass_);
    body->Create(meshName, size);
    ownedBody_ = std::move(body);
    currentBody_ = ownedBody_.get();

    if (links_.selectTrayIcon)
        links_.selectTrayIcon();
    if (Ogre::SceneNode* node = GetBodyNode())
    {
        nodeName_ = node->getName();
        node->setScale(ballScale_, ballScale_, ballScale_);
    }
    PxActor* actor = BodyActor();
    if (actor && !proxyActors_.empty())
        scene_->setActorPairFlags(*actor, *proxyActors_.front(), NX_NOTIFY_ON_START_TOUCH);
    if (actor)
        actor->setName(actorName);
    ApplyParameters();
    if (actor)
        startOrientation_ = actor->getGlobalOrientationQuat();
    return currentBody_;
}

void PhysicsScene::ResetBody()
{
    if (currentBody_ && frameListener_)
        frameListener_->SetCurrentBody(currentBody_);
    thrown_ = false;
    if (frameListener_)
        frameListener_->ParkBody();
    SetFrontWallCollision(false);
    if (currentBody_ && currentBody_->GetBody())
    {
        currentBody_->ResetTuning();
        const Real4 q(resetOrientation_[3], resetOrientation_[0], resetOrientation_[1], resetOrientation_[2]);
        currentBody_->GetBody()->setGlobalOrientationQuat(q);
    }
}

void PhysicsScene::ResetCurrentBody()
{
    if (!currentBody_)
        return;
    ResetBody();
    if (frameListener_)
        frameListener_->SetCurrentBody(currentBody_);
}

void PhysicsScene::ClearCurrentToy()
{
    justCreated_ = false;
    if (frameListener_)
        frameListener_->ClearBody();
    thrown_ = false;
    DropCurrentBody();
    currentToy_ = nullptr;
    currentToyClass_.clear();
}

void PhysicsScene::Throw(const Real3& angular, const Real3& linear)
{
    if (!currentBody_)
        return;
    if (currentBody_->GetKind() == kBodyRope || currentBody_->GetKind() == kBodyCloth)
        currentBody_->DragTo(linear);
    PxActor* actor = BodyActor();
    if (!actor)
        return;
    SetFrontWallCollision(false);
    actor->setGlobalOrientationQuat(startOrientation_);
    actor->clearBodyFlag(NX_BF_KINEMATIC);
    actor->setLinearVelocity(linear);
    actor->setAngularVelocity(angular);
    thrown_ = true;
}

void PhysicsScene::ComputeThrow(const Real3& direction, float spin, Real3* angularOut, Real3* linearOut) const
{
    if (angularOut)
        *angularOut = Real3(maxAngularVelocity_.x * spin * 20, maxAngularVelocity_.y * spin * 20,
                            maxAngularVelocity_.z * spin * 20);
    if (linearOut)
        *linearOut = Real3(maxLinearVelocity_.x * direction.x, maxLinearVelocity_.y * direction.y,
                           maxLinearVelocity_.z * direction.z);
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
        const Ogre::Vector3 f = direction * ballForce_;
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
        currentBody_->Deselect();
        actor->clearBodyFlag(NX_BF_KINEMATIC);
        actor->setLinearVelocity(Real3(10, -1, 0));
        actor->setAngularVelocity(Real3());
    }
}

void PhysicsScene::SetBodyPosition(const Ogre::Vector3& position)
{
    if (currentBody_ && currentBody_->GetBody())
        currentBody_->GetBody()->setGlobalPosition(Real3(position.x, position.y, position.z));
}

bool PhysicsScene::ScreenToPlane(float d, const RECT& client, float x, float y, Ogre::Vector3& out) const
{
    const long width = client.right - client.left;
    const long height = client.bottom - client.top;
    Ogre::Camera* cam = camera_;
    if (!cam && sceneManager_ && sceneManager_->hasCamera("PlayerCam"))
        cam = sceneManager_->getCamera("PlayerCam");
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
        dragged = dragged || currentToyClass_ == name;
    if (!currentToy_ || !dragged || !currentBody_ || !petWindow_)
        return;
    RECT client;
    POINT cursor;
    if (!petWindow_->ClientRect(client) || !petWindow_->CursorInClient(cursor))
        return;
    if (client.right - client.left <= 0 || client.bottom - client.top <= 0)
        return;
    const long xs[2] = {client.left + 100, client.right - 100};
    const long ys[2] = {client.top + 10, client.bottom - 50};
    long x = cursor.x < xs[0] ? xs[0] : (cursor.x > xs[1] ? xs[1] : cursor.x);
    long y = cursor.y < ys[0] ? ys[0] : (cursor.y > ys[1] ? ys[1] : cursor.y);
    Ogre::Vector3 point;
    if (!ScreenToPlane(-ballResetPos_.x, client, static_cast<float>(x), static_cast<float>(y), point))
        return;
    currentBody_->SetGlobalPosition(point.x, point.y, point.z);
    // The balloon's bubble also moves its cloth's first vertex there; that body does it in its own
    // SetGlobalPosition.
}

void PhysicsScene::KeepPetInPlayArea()
{
    if (!petNode_ || !currentBody_)
        return;
    const Ogre::AxisAlignedBox& box = petNode_->_getWorldAABB();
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
        if (justCreated_ && pastFront)
        {
            justCreated_ = false;
            petNode_->translate(-5, 0, 0);
        }
        KeepPetInView();
        return;
    }
    if (pastFront)
        petNode_->translate(-0.01f, 0, 0);
    const float x = petNode_->getPosition().x;
    if (x >= -10)
    {
        const float factor = 1 - std::fabs(x - 3) / 15;
        const std::uint32_t now = hl::Services::current().clock->nowMs();
        if (!playAreaLineWritten_ || now - lastPlayAreaLineMs_ >= kPlayAreaLineMs)
        {
            char text[64];
            std::snprintf(text, sizeof text, "prep:%f %f", factor, x);
            Console(text, "light green");
            lastPlayAreaLineMs_ = now;
            playAreaLineWritten_ = true;
        }
        if (firstCorner([](const Ogre::Vector3& c) { return c.z > 3.5f; }))
            petNode_->translate(0, 0, -(factor * 0.12f));
        if (firstCorner([](const Ogre::Vector3& c) { return c.z < -3.5f; }))
            petNode_->translate(0, 0, factor * 0.12f);
    }
    // The step back of 0.01 a frame cannot hold a pet that turns toward the camera at a run, so the chase is
    // also held inside the view. Held by what is drawn of the pet, it still reaches a ball or disk anywhere
    // between the play area's walls, and its place at home.
    KeepPetInView();
}

namespace
{
/// The view's four sides, each with its normal pointing into the view.
constexpr Ogre::FrustumPlane kViewSides[] = {Ogre::FRUSTUM_PLANE_LEFT, Ogre::FRUSTUM_PLANE_RIGHT,
                                             Ogre::FRUSTUM_PLANE_TOP, Ogre::FRUSTUM_PLANE_BOTTOM};

/// How far the corner lacks of lying inside the side, a margin in from it that grows with the depth.
float Deficit(const Ogre::Plane& side, const Ogre::Vector3& corner, const Ogre::Vector3& eye, const Ogre::Vector3& look)
{
    const float depth = std::max(0.0f, (corner - eye).dotProduct(look));
    return kViewMargin * depth - side.getDistance(corner);
}
} // namespace

Ogre::AxisAlignedBox PhysicsScene::PetBox() const
{
    // The pet as it is drawn: the engine's box round the bones that carry the coat, where the animation has them,
    // widened by the coat. The engine boxes them in the pet's own axes, so a pet turned aside is held a little
    // farther in. The mesh's own bounds are generous enough for every animation and reach far past the pet
    // standing or running.
    if (!petNode_)
        return Ogre::AxisAlignedBox();
    Ogre::Entity* entity = PetEntity();
    if (!entity)
        return petNode_->_getWorldAABB();
    // The bones as the animation poses them now, not as the last drawn frame left them: the engine poses them
    // when it draws, after the frame's time was added.
    entity->_updateAnimation();
    // Left unset, the engine measures the coat on the vertices; the loaded mesh keeps them on the graphics card
    // only, and the engine then takes the whole mesh's radius, wider than the mesh's bounds.
    const Ogre::MeshPtr& mesh = entity->getMesh();
    if (mesh->getBoneBoundingRadius() != kCoat)
        mesh->_setBoneBoundingRadius(kCoat);
    // Only the chase asks for the box from the bones: drawing, the pet window's visible part and the play area's
    // walls keep the mesh's bounds, which every later derivation of the entity's box gives again.
    entity->setUpdateBoundingBoxFromSkeleton(true);
    const Ogre::AxisAlignedBox box = entity->getWorldBoundingBox(true);
    entity->setUpdateBoundingBoxFromSkeleton(false);
    entity->getWorldBoundingBox(true);
    return box;
}

void PhysicsScene::KeepPetInView()
{
    // Thrown toys fly away from the camera, but a chasing pet turns at a run and the play area's walls widen
    // away from the camera: near it the pet would run past the window's edges and be cut by them. The pet's
    // box is kept inside the view's four sides, a little in from each; moving it along a side's level normal
    // takes it sideways from the left and right sides and away from the camera from the top and bottom.
    if (!camera_ || !petNode_)
        return;
    const Ogre::AxisAlignedBox box = PetBox();
    if (!box.isFinite() || box.isNull())
        return;
    const Ogre::Vector3 eye = camera_->getDerivedPosition();
    const Ogre::Vector3 look = camera_->getDerivedDirection();
    Ogre::Vector3 shift = Ogre::Vector3::ZERO;
    for (const Ogre::FrustumPlane side : kViewSides)
    {
        const Ogre::Plane& plane = camera_->getFrustumPlane(side);
        const Ogre::Vector3 across(plane.normal.x, 0.0f, plane.normal.z);
        const float reach = across.squaredLength();
        if (reach < 1e-4f)
            continue;
        float deficit = 0.0f;
        for (const Ogre::Vector3& corner : box.getAllCorners())
            deficit = std::max(deficit, Deficit(plane, corner, eye, look));
        // Moving along the plane's level normal by t changes every corner's distance by t x reach.
        if (deficit > 0.0f)
            shift += across * (deficit / reach);
    }
    if (shift != Ogre::Vector3::ZERO)
        petNode_->translate(shift);
}

void PhysicsScene::KeepBodyInView()
{
    // The soap bubble is blown up and sideways and no wall stops a cloth: it would drift out through the
    // window's edges where the pet never reaches it. Its points are kept inside the view's four sides, a little
    // in from each, moving it straight in (down from the top, sideways from the left and right).
    Real3 low, high;
    if (!camera_ || !currentBody_ || !currentBody_->GetWorldBounds(low, high))
        return;
    const Ogre::AxisAlignedBox box(low.x, low.y, low.z, high.x, high.y, high.z);
    const Ogre::Vector3 eye = camera_->getDerivedPosition();
    const Ogre::Vector3 look = camera_->getDerivedDirection();
    Ogre::Vector3 shift = Ogre::Vector3::ZERO;
    for (const Ogre::FrustumPlane side : kViewSides)
    {
        const Ogre::Plane& plane = camera_->getFrustumPlane(side);
        float deficit = 0.0f;
        for (const Ogre::Vector3& corner : box.getAllCorners())
            deficit = std::max(deficit, Deficit(plane, corner, eye, look));
        shift += plane.normal * deficit;
    }
    if (shift != Ogre::Vector3::ZERO)
        currentBody_->MoveBy(Real3(shift.x, shift.y, shift.z));
}

void PhysicsScene::AdvanceWorld(float dt)
{
    if (!scene_)
        return;
    scene_->simulate(dt);
    ReportRepairs();
    if (renderSystem_)
        renderSystem_->SyncNodes();
}

void PhysicsScene::ReportRepairs()
{
    for (const std::string& line : scene_->takeRepairs())
        Console(line, "light red");
}

void PhysicsScene::StepRawScene(float dt)
{
    if (!scene_)
        return;
    scene_->simulate(dt * 10);
    ReportRepairs();
    for (const auto& actor : scene_->getActors())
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
    if (renderSystem_)
        renderSystem_->SyncNodes();
}
