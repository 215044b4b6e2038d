/*
 * Builds, tunes and tears down the pet's physics world. Initialize makes the engine world and
 * scene through CreateWorld, then the bone-following proxy actors, the floor and wall planes with
 * their visible meshes, and a hidden plane. Shutdown releases all of it while the root still
 * exists and leaves the object as constructed, so Initialize can run again. ApplyParameters reads
 * the parameter table through checked getters and pushes gravity, material, floor and the current
 * body's mass, scale and size into the live scene. UpdateProxy moves each proxy actor to its bone
 * every frame, and SetProxyActive parks the actors. Empty links fall back to the program-wide bus,
 * parameters, mouse and engine.
 */
#include "physics/PhysicsScene.h"

#include "app/system/CSystem.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/NxAppCallback.h"
#include "physics/NxLuaData.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/OGRE3DRenderSystem.h"
#include "physics/layer/PhysicsError.h"
#include "physics/layer/PxWorld.h"
#include "platform/PetWindowNames.h"
#include "platform/desktop/CMouseCommand.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMeshManager.h>
#include <OgreMovablePlane.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSkeletonManager.h>
#include <loki/Singleton.h>

#include <cmath>

namespace
{
constexpr const char* kSceneName = "DogPhyxScene";
constexpr const char* kSkeleton = "dog_hsq.skeleton";
constexpr const char* kPetEntity = "DogMesh";
/// The visible walls are drawn with a material that writes neither colour nor depth. The pet's coat
/// ("dog_hsq") on planes of 500 x 250 would paint opaque fur over the whole pet window, and through it over
/// the user's desktop, wherever a wall faces the camera.
constexpr const char* kWallMaterial = "PhysicsWall";
// The message and wParam posted when no physics engine can be made.
constexpr UINT kGraphicsError = hl::PetWindow::kGraphicsError;
constexpr WPARAM kPhysicsMissing = 3;
// Every mesh and the skeleton are looked up and created in the default resource group.
const Ogre::String& Group()
{
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}
} // namespace

// Where CreatePetProxy puts each new part and SetProxyActive(false) puts every part.
const Real3 PhysicsScene::kProxyParking{-10.0f, -10.0f, -10.0f};

const std::vector<PhysicsScene::Wall>& PhysicsScene::Walls()
{
    // Index 2 is kFrontWall, whose collision CreateBoundaries turns off. The last two entries have
    // no plane name and no mesh, so they are named "wall5" and "wall6" from their index and are
    // not drawn. The first two are drawn with a normal (-0.5) that differs from their physical one
    // (-0.65).
    static const std::vector<Wall> walls = {
        {{-0.65f, 0, 1}, -2, "wall", {-0.5f, 0, 1}, -2, "wallMesh", "wallEntity", nullptr},
        {{-0.65f, 0, -1}, -2, "walll", {-0.5f, 0, -1}, -2, "wallMeshl", "wallEntityl", nullptr},
        {{-1, 0, 0}, 0, "wall2", {-1, 0, 0}, 0, "wallMesh2", "wallEntity2", "nxfrontwall"},
        {{1, 0, 0}, -20, "wall3", {1, 0, 0}, -20, "wallMesh3", "wallEntity3", "nxbackwall"},
        {{-1, 0, 1}, -3, nullptr, {}, 0, nullptr, nullptr, nullptr},
        {{-1, 0, -1}, -3, nullptr, {}, 0, nullptr, nullptr, nullptr},
    };
    return walls;
}

const std::vector<PhysicsScene::ProxyPart>& PhysicsScene::ProxyParts()
{
    using T = PxShapeType;
    // proxyBones_ and proxyActors_ follow this order one to one; CreateBody pairs the toy with the
    // first part, the head, for touch reports.
    static const std::vector<ProxyPart> parts = {
        {"Bip02 Head", T::Box, {0.2f, 0.2f, 0.2f}, 0, 0},  {"Bip02 Ponytail2", T::Sphere, {}, 0.25f, 0},
        {"Bip02 L Calf", T::Capsule, {}, 0.05f, 0.1f},     {"Bip02 R Calf", T::Capsule, {}, 0.05f, 0.1f},
        {"Bip02 L Clavicle", T::Capsule, {}, 0.05f, 0.1f}, {"Bip02 R Clavicle", T::Capsule, {}, 0.05f, 0.1f},
        {"Bip02 L Hand", T::Capsule, {}, 0.05f, 0.15f},    {"Bip02 R Hand", T::Capsule, {}, 0.05f, 0.15f},
        {"Bip02 L Foot", T::Capsule, {}, 0.05f, 0.1f},     {"Bip02 R Foot", T::Capsule, {}, 0.05f, 0.1f},
        {"Bip02 Neck", T::Capsule, {}, 0.05f, 0.1f},       {"Bip02 Spine2", T::Capsule, {}, 0.1f, 0.1f},
        {"Bip02 Spine1", T::Capsule, {}, 0.08f, 0.1f},     {"Bip02 Spine", T::Capsule, {}, 0.1f, 0.1f},
        {"Bip02 Pelvis", T::Capsule, {}, 0.1f, 0.1f},
    };
    return parts;
}

PhysicsScene::PhysicsScene(PhysicsLinks links) : links_(std::move(links)) {}

PhysicsScene::~PhysicsScene()
{
    // Shutdown checks and resets every member, so calling it again is harmless.
    Shutdown();
}

void PhysicsScene::Shutdown()
{
    // The listener leaves the root first so that no frame callback runs during the teardown;
    // registered_ keeps a listener made without a root from being removed.
    if (frameListener_ && root_ && registered_)
        root_->removeFrameListener(frameListener_.get());
    registered_ = false;
    frameListener_.reset();
    DropCurrentBody();
    if (links_.clearBubbles)
        links_.clearBubbles();
    currentToy_ = nullptr;
    // The render system holds a reference to the scene, so it goes before the world that owns that
    // scene.
    renderSystem_.reset();
    proxyBones_.clear();
    // The actor pointers belong to the scene and are cleared here because world_.reset below frees
    // them.
    proxyActors_.clear();
    wallActors_.clear();
    floorActor_ = frontWallActor_ = nullptr;
    contactReport_.reset();
    scene_ = nullptr;
    world_.reset();
    petWindow_.reset();
    root_ = nullptr;
    renderWindow_ = nullptr;
    sceneManager_ = nullptr;
    camera_ = nullptr;
    petNode_ = nullptr;
}

PhysicsScene& PhysicsScene::Instance()
{
    return Loki::SingletonHolder<PhysicsScene>::Instance();
}

void PhysicsScene::Console(const std::string& text, const char* colour) const
{
    // A null bus link means the program-wide message system.
    CMessageSystem& bus = links_.bus ? *links_.bus : CMessageSystem::Instance();
    bus.Post(Msg::ConsoleLine, "%s%s", text.c_str(), colour);
}

NxLuaData& PhysicsScene::Parameters() const
{
    return links_.parameters ? *links_.parameters : NxLuaData::Instance();
}

void PhysicsScene::Initialize()
{
    // Without a root nothing is built, and an existing world stops a second build. A failed
    // CreateWorld leaves world_ null, so a later call tries again.
    if (!root_ || world_)
        return;
    if (!CreateWorld())
        return;
    CreatePetProxy();
    CreateBoundaries();
    CreateTransparentPlane();
}

bool PhysicsScene::CreateWorld()
{
    std::string error;
    // The makeWorld link is used when set; either maker returns null and fills error when the
    // engine cannot run.
    world_ = links_.makeWorld ? links_.makeWorld(&error) : PxWorld::Create(&error);
    if (!world_)
    {
        Console("NxCookingInterface", "light green");
        if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
            logs->logMessage("PhysicsScene: the physics engine cannot run: " + error);
        if (links_.postToMainWindow)
            links_.postToMainWindow(kGraphicsError, kPhysicsMissing, 0);
        else
            CSystem::Instance().PostToMainWindow(kGraphicsError, kPhysicsMissing, 0);
        return false;
    }
    // gravity_ is the default, or the table's value if ApplyParameters ran before the world
    // existed.
    PxSceneDesc desc;
    desc.gravity = gravity_;
    desc.name = kSceneName;
    try
    {
        scene_ = world_->createScene(desc);
    }
    catch (const PhysicsError& e)
    {
        Ogre::LogManager::getSingleton().logMessage(std::string("PhysicsScene: ") + e.what());
        // The world is dropped with the failed scene so that world_ stays null and Initialize can
        // retry.
        world_.reset();
        return false;
    }
    // The material is tuned before any actor exists; the floor asks for this material by index.
    ApplyMaterial();
    contactReport_ = std::make_unique<NxAppCallback>();
    scene_->setUserContactReport(contactReport_.get());
    Ogre::SceneManager* manager = sceneManager_;
    // Without a set scene manager, the root's first one is used, or null if it has none.
    if (!manager && !root_->getSceneManagers().empty())
        manager = root_->getSceneManagers().begin()->second;
    renderSystem_ = std::make_unique<OGRE3DRenderSystem>(*scene_, manager);
    return true;
}

void PhysicsScene::ApplyMaterial()
{
    if (!scene_)
        return;
    PxMaterial& material = scene_->getMaterialFromIndex(0);
    material.setStaticFriction(staticFriction_);
    material.setDynamicFriction(dynamicFriction_);
    material.setRestitution(restitution_);
}

Ogre::Entity* PhysicsScene::PetEntity() const
{
    if (!petNode_)
        return nullptr;
    // The first attached entity that has a skeleton; other attached objects are skipped.
    for (unsigned short i = 0; i < petNode_->numAttachedObjects(); ++i)
        if (auto* entity = dynamic_cast<Ogre::Entity*>(petNode_->getAttachedObject(i)))
            if (entity->hasSkeleton())
                return entity;
    return nullptr;
}

void PhysicsScene::CreatePetProxy()
{
    if (!scene_)
        return;
    // The animated skeleton of the pet's own entity, so that the parts follow what the user sees; the bare
    // resource only when the pet has no such entity.
    Ogre::Skeleton* skeleton = nullptr;
    if (Ogre::Entity* pet = PetEntity())
        skeleton = pet->getSkeleton();
    else if (Ogre::SkeletonManager::getSingletonPtr())
    {
        try
        {
            skeleton =
                static_cast<Ogre::Skeleton*>(Ogre::SkeletonManager::getSingleton().load(kSkeleton, Group()).get());
        }
        catch (const Ogre::Exception& e)
        {
            Ogre::LogManager::getSingleton().logMessage("PhysicsScene: no proxy skeleton: " + e.getDescription());
        }
    }
    // A part whose bone is missing still gets an actor with a null bone, which keeps both vectors
    // aligned; UpdateProxy then leaves that actor where it is.
    for (const ProxyPart& part : ProxyParts())
    {
        Ogre::Bone* bone = nullptr;
        if (skeleton && skeleton->hasBone(part.bone))
            bone = skeleton->getBone(part.bone);
        // Box parts use part.box, sphere parts part.radius, and every other kind becomes a capsule
        // of part.radius and part.height.
        PxShapeDesc shape = part.shape == PxShapeType::Box      ? PxShapeDesc::Box(part.box)
                            : part.shape == PxShapeType::Sphere ? PxShapeDesc::Sphere(part.radius)
                                                                : PxShapeDesc::Capsule(part.radius, part.height);
        PxActorDesc desc;
        desc.shapes.push_back(shape);
        // Moved by hand every frame: a body without mass that pushes the toys aside.
        desc.dynamic = true;
        desc.mass = 0.0f;
        desc.position = kProxyParking;
        desc.name = part.bone;
        proxyBones_.push_back(bone);
        proxyActors_.push_back(scene_->createActor(desc));
    }
}

PxActor* PhysicsScene::MakeFloor(float distance)
{
    PxActorDesc desc;
    PxShapeDesc plane = PxShapeDesc::Plane(Real3(0, 1, 0), distance);
    plane.materialIndex = 0;
    desc.shapes.push_back(plane);
    desc.name = "floor";
    return scene_->createActor(desc);
}

void PhysicsScene::CreateBoundaries()
{
    // The floor plane has normal (0, 1, 0) at distance kFloorDistance (-1.6) until SetFloor
    // replaces it.
    floorActor_ = MakeFloor(kFloorDistance);
    int index = 0;
    for (const Wall& wall : Walls())
    {
        PxActorDesc desc;
        desc.shapes.push_back(PxShapeDesc::Plane(wall.normal, wall.distance));
        // Example: the entry at index 4 has no plane name and becomes "wall5".
        desc.name = wall.plane ? wall.plane : "wall" + std::to_string(index + 1);
        PxActor* actor = scene_->createActor(desc);
        wallActors_.push_back(actor);
        // Only entries with a mesh name, the first four, are drawn.
        if (wall.mesh)
            CreateVisualWall(wall, index);
        if (index == kFrontWall)
        {
            frontWallActor_ = actor;
            // The front wall starts with collision off; ResetBody and Throw turn it off again.
            SetFrontWallCollision(false);
        }
        ++index;
    }
}

void PhysicsScene::CreateVisualWall(const Wall& wall, int /*index*/)
{
    if (!sceneManager_ || !Ogre::MeshManager::getSingletonPtr())
        return;
    try
    {
        // The visible plane takes its own normal and d, which may differ from the physical
        // plane's.
        Ogre::MovablePlane plane(wall.plane);
        plane.normal = wall.visualNormal;
        plane.d = wall.visualD;
        // The mesh is made once per name: 500 x 250 units in 32 x 32 segments, with normals, one
        // texture set tiled 100 x 100, up along Y.
        if (!Ogre::MeshManager::getSingleton().resourceExists(wall.mesh, Group()))
            Ogre::MeshManager::getSingleton().createPlane(
                wall.mesh, Group(), plane, 500, 250, 32, 32, true, 1, 100, 100, Ogre::Vector3::UNIT_Y,
                Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        Ogre::Entity* entity = sceneManager_->createEntity(wall.entity, wall.mesh);
        entity->setMaterialName(kWallMaterial);
        Ogre::SceneNode* root = sceneManager_->getRootSceneNode();
        // Walls 2 and 3 get named nodes; the others get anonymous child nodes of the root.
        Ogre::SceneNode* node = wall.node ? root->createChildSceneNode(wall.node) : root->createChildSceneNode();
        node->attachObject(entity);
        node->setVisible(true, true);
    }
    catch (const Ogre::Exception& e)
    {
        Ogre::LogManager::getSingleton().logMessage("PhysicsScene: wall not shown: " + e.getDescription());
    }
}

void PhysicsScene::CreateTransparentPlane()
{
    if (!sceneManager_ || !Ogre::MeshManager::getSingletonPtr())
        return;
    try
    {
        // A 10 x 10 plane facing +X through the origin, created hidden together with its children.
        const Ogre::Plane plane(Ogre::Vector3::UNIT_X, 0);
        if (!Ogre::MeshManager::getSingleton().resourceExists("TransparentPlane", Group()))
            Ogre::MeshManager::getSingleton().createPlane(
                "TransparentPlane", Group(), plane, 10, 10, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Y,
                Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        Ogre::Entity* entity = sceneManager_->createEntity("TransparentEntity", "TransparentPlane");
        Ogre::SceneNode* node = sceneManager_->getRootSceneNode()->createChildSceneNode("TransparentEntitySceneNode");
        node->attachObject(entity);
        node->setVisible(false, true);
    }
    catch (const Ogre::Exception& e)
    {
        Ogre::LogManager::getSingleton().logMessage("PhysicsScene: no transparent plane: " + e.getDescription());
    }
}

void PhysicsScene::SetFrontWallCollision(bool on)
{
    if (!frontWallActor_)
        return;
    if (on)
        frontWallActor_->clearActorFlag(NX_AF_DISABLE_COLLISION);
    else
        frontWallActor_->raiseActorFlag(NX_AF_DISABLE_COLLISION);
}

void PhysicsScene::SetFloor(double d)
{
    if (!scene_)
        return;
    // The floor is released and made again at the new distance; ApplyParameters does this on each
    // call with floorPos_.
    if (floorActor_)
        scene_->releaseActor(floorActor_);
    floorActor_ = MakeFloor(static_cast<float>(d));
}

void PhysicsScene::CreateFrameListener(IPhysicsOwner* owner)
{
    if (!contactReport_ || !scene_)
        return;
    // The listener uses the mouse link, or the program-wide mouse command when it is null.
    frameListener_ = std::make_unique<NxOgreFrameListener>(*this, camera_, sceneManager_, contactReport_.get(),
                                                           links_.mouse ? *links_.mouse : CMouseCommand::Instance());
    frameListener_->SetResetPosition(ballResetPos_);
    frameListener_->SetOwner(owner);
    // Without a root the listener exists but is not called each frame; registered_ records whether
    // it was added.
    if (root_)
    {
        root_->addFrameListener(frameListener_.get());
        registered_ = true;
    }
}

void PhysicsScene::SetProxyActive(bool active)
{
    proxyActive_ = active;
    // Only deactivating moves the parts, parking all of them at once; activating leaves them in
    // place until UpdateProxy moves them.
    if (!active)
        for (PxActor* actor : proxyActors_)
            actor->setGlobalPosition(kProxyParking);
}

void PhysicsScene::UpdateProxy()
{
    if (!petNode_)
        return;
    // The pose the pet shows now (the engine only poses the skeleton when it draws the pet).
    if (Ogre::Entity* pet = PetEntity())
        if (pet->getAllAnimationStates())
            pet->getSkeleton()->setAnimationState(*pet->getAllAnimationStates());
    // A bone's derived position is in the pet node's space, and the node's full transform takes it
    // to the world. Example: a node at (2, 0, 0) without rotation or scale and a bone at (0, 0.5,
    // 0) give an actor at (2, 0.5, 0).
    const Ogre::Affine3& transform = petNode_->_getFullTransform();
    for (std::size_t i = 0; i < proxyActors_.size(); ++i)
    {
        if (!proxyBones_[i])
            continue;
        const Ogre::Vector3 p = transform * proxyBones_[i]->_getDerivedPosition();
        proxyActors_[i]->setGlobalPosition(Real3(p.x, p.y, p.z));
    }
}

void PhysicsScene::ApplyParameters()
{
    // Every number is checked as it is read: the table comes from the content server, and a number that is not
    // finite, or a scale or size of zero, ended the client in the engine. A refused number is named on the
    // console and gives way to its fallback; every other number is the table's.
    const NxLuaData& data = Parameters();
    // Each getter fills refusal, and report prints it on the console right after that read.
    std::string refusal;
    auto report = [this, &refusal]
    {
        if (!refusal.empty())
            Console(refusal, "light red");
    };
    auto real = [&](const char* key)
    {
        const float value = data.GetSaneReal(key, refusal);
        report();
        return value;
    };
    auto vector = [&](const char* key)
    {
        const Real3 value = data.GetSaneVector3(key, refusal);
        report();
        return value;
    };
    gravity_ = vector("Gravity");
    staticFriction_ = real("StaticFriction");
    dynamicFriction_ = real("DynamicFriction");
    restitution_ = real("Restitution");
    ballMass_ = real("BallMass");
    ballScale_ = real("BallScale");
    const Real3 rotate = vector("BallZRotate");
    resetOrientation_[0] = rotate.x;
    resetOrientation_[1] = rotate.y;
    resetOrientation_[2] = rotate.z;
    // ResetBody builds the reset quaternion as (w = ballScale_, x, y, z) from these four values.
    resetOrientation_[3] = ballScale_;
    ballForce_ = real("BallForce");
    ballResetPos_ = vector("BallResetPos");
    resetDir_ = vector("ResetDir");
    minLinearVelocity_ = vector("minLinearVelocity");
    minAngularVelocity_ = vector("minAngularVelocity");
    maxLinearVelocity_ = vector("maxLinearVelocity");
    maxAngularVelocity_ = vector("maxAngularVelocity");
    floorPos_ = real("FloorPos");
    const Real3 shapeSize = vector("ShapeSize");
    // This reads refusal right after the ShapeSize read, before TimeScale is read.
    const bool shapeSizeRefused = !refusal.empty();
    // A divisor of the frame time: a missing one keeps the one in force.
    const float scale = data.Has("TimeScale") ? real("TimeScale") : 0.0f;
    if (scale > 0.0f)
        timeScale_ = scale;

    // The new values reach the live scene in order: gravity, material, floor, then the current
    // body. Without a scene only the stored values change.
    if (scene_)
        scene_->setGravity(gravity_);
    ApplyMaterial();
    SetFloor(floorPos_);
    if (currentBody_)
    {
        if (OGRE3DBody* body = currentBody_->GetBody())
            if (Ogre::SceneNode* node = body->getSceneNode())
                node->setScale(ballScale_, ballScale_, ballScale_);
        currentBody_->SetMass(ballMass_);
        // A refused size leaves the shape as it was made.
        if (!shapeSizeRefused)
            currentBody_->SetShapeSize(shapeSize);
    }
    // The listener takes the reset position read from the table.
    if (frameListener_)
        frameListener_->SetResetPosition(ballResetPos_);
}
