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
constexpr const char* kWallMaterial = "PhysicsWall";
constexpr UINT kGraphicsError = hl::PetWindow::kGraphicsError;
constexpr WPARAM kPhysicsMissing = 3;
const Ogre::String& Group()
{
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}
} // namespace

const Real3 PhysicsScene::kProxyParking{-10.0f, -10.0f, -10.0f};

const std::vector<PhysicsScene::Wall>& PhysicsScene::Walls()
{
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

PhysicsScene::PhysicsScene(PhysicsLinks links_) : links(std::move(links_)) {}

PhysicsScene::~PhysicsScene()
{
    Shutdown();
}

void PhysicsScene::Shutdown()
{
    if (frameListener && root && registered)
        root->removeFrameListener(frameListener.get());
    registered = false;
    frameListener.reset();
    DropCurrentBody();
    if (links.clearBubbles)
        links.clearBubbles();
    currentToy = nullptr;
    renderSystem.reset();
    proxyBones.clear();
    proxyActors.clear();
    wallActors.clear();
    floorActor = frontWallActor = nullptr;
    contactReport.reset();
    scene = nullptr;
    world.reset();
    petWindow.reset();
    root = nullptr;
    renderWindow = nullptr;
    sceneManager = nullptr;
    camera = nullptr;
    petNode = nullptr;
}

PhysicsScene& PhysicsScene::Instance()
{
    return Loki::SingletonHolder<PhysicsScene>::Instance();
}

void PhysicsScene::Console(const std::string& text, const char* colour) const
{
    CMessageSystem& bus = links.bus ? *links.bus : CMessageSystem::Instance();
    bus.Post(Msg::ConsoleLine, "%s%s", text.c_str(), colour);
}

NxLuaData& PhysicsScene::Parameters() const
{
    return links.parameters ? *links.parameters : NxLuaData::Instance();
}

void PhysicsScene::Initialize()
{
    if (!root || world)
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
    world = links.makeWorld ? links.makeWorld(&error) : PxWorld::Create(&error);
    if (!world)
    {
        Console("NxCookingInterface", "light green");
        if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
            logs->logMessage("PhysicsScene: the physics engine cannot run: " + error);
        if (links.postToMainWindow)
            links.postToMainWindow(kGraphicsError, kPhysicsMissing, 0);
        else
            CSystem::Instance().PostToMainWindow(kGraphicsError, kPhysicsMissing, 0);
        return false;
    }
    PxSceneDesc desc;
    desc.gravity = gravity;
    desc.name = kSceneName;
    try
    {
        scene = world->createScene(desc);
    }
    catch (const PhysicsError& e)
    {
        Ogre::LogManager::getSingleton().logMessage(std::string("PhysicsScene: ") + e.what());
        world.reset();
        return false;
    }
    ApplyMaterial();
    contactReport = std::make_unique<NxAppCallback>();
    scene->setUserContactReport(contactReport.get());
    Ogre::SceneManager* manager = sceneManager;
    if (!manager && !root->getSceneManagers().empty())
        manager = root->getSceneManagers().begin()->second;
    renderSystem = std::make_unique<OGRE3DRenderSystem>(*scene, manager);
    return true;
}

void PhysicsScene::ApplyMaterial()
{
    if (!scene)
        return;
    PxMaterial& material = scene->getMaterialFromIndex(0);
    material.setStaticFriction(staticFriction);
    material.setDynamicFriction(dynamicFriction);
    material.setRestitution(restitution);
}

Ogre::Entity* PhysicsScene::PetEntity() const
{
    if (!petNode)
        return nullptr;
    for (unsigned short i = 0; i < petNode->numAttachedObjects(); ++i)
        if (auto* entity = dynamic_cast<Ogre::Entity*>(petNode->getAttachedObject(i)))
            if (entity->hasSkeleton())
                return entity;
    return nullptr;
}

void PhysicsScene::CreatePetProxy()
{
    if (!scene)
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
    for (const ProxyPart& part : ProxyParts())
    {
        Ogre::Bone* bone = nullptr;
        if (skeleton && skeleton->hasBone(part.bone))
            bone = skeleton->getBone(part.bone);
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
        proxyBones.push_back(bone);
        proxyActors.push_back(scene->createActor(desc));
    }
}

PxActor* PhysicsScene::MakeFloor(float distance)
{
    PxActorDesc desc;
    PxShapeDesc plane = PxShapeDesc::Plane(Real3(0, 1, 0), distance);
    plane.materialIndex = 0;
    desc.shapes.push_back(plane);
    desc.name = "floor";
    return scene->createActor(desc);
}

void PhysicsScene::CreateBoundaries()
{
    floorActor = MakeFloor(kFloorDistance);
    int index = 0;
    for (const Wall& wall : Walls())
    {
        PxActorDesc desc;
        desc.shapes.push_back(PxShapeDesc::Plane(wall.normal, wall.distance));
        desc.name = wall.plane ? wall.plane : "wall" + std::to_string(index + 1);
        PxActor* actor = scene->createActor(desc);
        wallActors.push_back(actor);
        if (wall.mesh)
            CreateVisualWall(wall, index);
        if (index == kFrontWall)
        {
            frontWallActor = actor;
            SetFrontWallCollision(false);
        }
        ++index;
    }
}

void PhysicsScene::CreateVisualWall(const Wall& wall, int /*index*/)
{
    if (!sceneManager || !Ogre::MeshManager::getSingletonPtr())
        return;
    try
    {
        Ogre::MovablePlane plane(wall.plane);
        plane.normal = wall.visualNormal;
        plane.d = wall.visualD;
        if (!Ogre::MeshManager::getSingleton().resourceExists(wall.mesh, Group()))
            Ogre::MeshManager::getSingleton().createPlane(
                wall.mesh, Group(), plane, 500, 250, 32, 32, true, 1, 100, 100, Ogre::Vector3::UNIT_Y,
                Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        Ogre::Entity* entity = sceneManager->createEntity(wall.entity, wall.mesh);
        entity->setMaterialName(kWallMaterial);
        Ogre::SceneNode* root = sceneManager->getRootSceneNode();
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
    if (!sceneManager || !Ogre::MeshManager::getSingletonPtr())
        return;
    try
    {
        const Ogre::Plane plane(Ogre::Vector3::UNIT_X, 0);
        if (!Ogre::MeshManager::getSingleton().resourceExists("TransparentPlane", Group()))
            Ogre::MeshManager::getSingleton().createPlane(
                "TransparentPlane", Group(), plane, 10, 10, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Y,
                Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        Ogre::Entity* entity = sceneManager->createEntity("TransparentEntity", "TransparentPlane");
        Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode("TransparentEntitySceneNode");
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
    if (!frontWallActor)
        return;
    if (on)
        frontWallActor->clearActorFlag(NX_AF_DISABLE_COLLISION);
    else
        frontWallActor->raiseActorFlag(NX_AF_DISABLE_COLLISION);
}

void PhysicsScene::SetFloor(double d)
{
    if (!scene)
        return;
    if (floorActor)
        scene->releaseActor(floorActor);
    floorActor = MakeFloor(static_cast<float>(d));
}

void PhysicsScene::CreateFrameListener(IPhysicsOwner* owner)
{
    if (!contactReport || !scene)
        return;
    frameListener = std::make_unique<NxOgreFrameListener>(*this, camera, sceneManager, contactReport.get(),
                                                          links.mouse ? *links.mouse : CMouseCommand::Instance());
    frameListener->SetResetPosition(ballResetPos);
    frameListener->SetOwner(owner);
    if (root)
    {
        root->addFrameListener(frameListener.get());
        registered = true;
    }
}

void PhysicsScene::SetProxyActive(bool active)
{
    proxyActive = active;
    if (!active)
        for (PxActor* actor : proxyActors)
            actor->setGlobalPosition(kProxyParking);
}

void PhysicsScene::UpdateProxy()
{
    if (!petNode)
        return;
    // The pose the pet shows now (the engine only poses the skeleton when it draws the pet).
    if (Ogre::Entity* pet = PetEntity())
        if (pet->getAllAnimationStates())
            pet->getSkeleton()->setAnimationState(*pet->getAllAnimationStates());
    const Ogre::Affine3& transform = petNode->_getFullTransform();
    for (std::size_t i = 0; i < proxyActors.size(); ++i)
    {
        if (!proxyBones[i])
            continue;
        const Ogre::Vector3 p = transform * proxyBones[i]->_getDerivedPosition();
        proxyActors[i]->setGlobalPosition(Real3(p.x, p.y, p.z));
    }
}

void PhysicsScene::ApplyParameters()
{
    const NxLuaData& data = Parameters();
    gravity = data.GetVector3("Gravity");
    staticFriction = data.GetReal("StaticFriction");
    dynamicFriction = data.GetReal("DynamicFriction");
    restitution = data.GetReal("Restitution");
    ballMass = data.GetReal("BallMass");
    ballScale = data.GetReal("BallScale");
    const Real3 rotate = data.GetVector3("BallZRotate");
    resetOrientation[0] = rotate.x;
    resetOrientation[1] = rotate.y;
    resetOrientation[2] = rotate.z;
    resetOrientation[3] = ballScale;
    ballForce = data.GetReal("BallForce");
    ballResetPos = data.GetVector3("BallResetPos");
    resetDir = data.GetVector3("ResetDir");
    minLinearVelocity = data.GetVector3("minLinearVelocity");
    minAngularVelocity = data.GetVector3("minAngularVelocity");
    maxLinearVelocity = data.GetVector3("maxLinearVelocity");
    maxAngularVelocity = data.GetVector3("maxAngularVelocity");
    floorPos = data.GetReal("FloorPos");
    const Real3 shapeSize = data.GetVector3("ShapeSize");
    // A divisor of the frame time: a missing, zero or negative value keeps the one in force.
    const float scale = data.GetReal("TimeScale");
    if (scale > 0.0f && std::isfinite(scale))
        timeScale = scale;

    if (scene)
        scene->setGravity(gravity);
    ApplyMaterial();
    SetFloor(floorPos);
    if (currentBody)
    {
        if (OGRE3DBody* body = currentBody->GetBody())
            if (Ogre::SceneNode* node = body->getSceneNode())
                node->setScale(ballScale, ballScale, ballScale);
        currentBody->SetMass(ballMass);
        currentBody->SetShapeSize(shapeSize);
    }
    if (frameListener)
        frameListener->SetResetPosition(ballResetPos);
}
