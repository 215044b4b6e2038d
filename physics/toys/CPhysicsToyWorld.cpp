/*
 * Implements the toy world over the client's physics scene, parameter tables, pet blender and
 * script host. Each call forwards through one of four accessors, which pick the object given to
 * the constructor or, when that was null, the program-wide instance. The constructor installs a
 * rope maker and soap bubbles into the physics scene's links. The destructor unlinks bubbles only
 * when this world created them itself. Besides forwarding, it posts refused parameter values and
 * missing pet animations to the console, and reads bone positions from the pet's skeleton.
 */
#include "physics/toys/CPhysicsToyWorld.h"

#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/NxLuaData.h"
#include "physics/PhysicsScene.h"
#include "physics/cloth/SoapBubbleManager.h"
#include "physics/rope/NxRope.h"
#include "presentation/CAnimationBlender.h"
#include "presentation/CAnimationBlenderWithEffects.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonInstance.h>

CPhysicsToyWorld::CPhysicsToyWorld(PhysicsScene* physics, NxLuaData* parameters, CAnimationBlenderWithEffects* blender,
                                   scriptLoader* scripts)
    : physics_(physics), parameters_(parameters), blender_(blender), scripts_(scripts)
{
    // The links are reached through physics(), so with a null scene the maker is installed into
    // the program-wide scene.
    PhysicsLinks& links = this->physics().Links();
    // The maker captures nothing, so it does not depend on this world staying alive; it hands the
    // new NxRope back as a plain NxBody.
    links.makeRope = [](PxScene* scene, OGRE3DRenderSystem* renderSystem, Ogre::SceneManager* manager)
    {
        auto rope = std::make_unique<NxRope>(scene, renderSystem);
        rope->SetSceneManager(manager);
        return std::unique_ptr<NxBody>(std::move(rope));
    };
    // Bubbles of its own exist only for a given scene; their scene getter captures that scene
    // pointer, not this world.
    if (physics_)
        ownBubbles_ = std::make_unique<SoapBubbleManager>([physics] { return physics->GetNxOgreScene(); });
    // Links whichever manager GetBubbles picks, which is the program-wide one when no scene was
    // given.
    GetBubbles()->LinkTo(links);
}

CPhysicsToyWorld::~CPhysicsToyWorld()
{
    // Bubbles of our own go with us: the world must not call them afterwards. The program-wide ones stay
    // linked until the world shuts down.
    if (!ownBubbles_)
        return;
    ownBubbles_->Clear();
    SoapBubbleManager::Unlink(physics().Links());
}

SoapBubbleManager* CPhysicsToyWorld::GetBubbles()
{
    return ownBubbles_ ? ownBubbles_.get() : &SoapBubbleManager::Instance();
}

NxBody* CPhysicsToyWorld::GetCurrentBody()
{
    return physics().GetCurrentBody();
}

void CPhysicsToyWorld::SetCurrentBody(NxBody* body)
{
    physics().SetCurrentBody(body);
}

void CPhysicsToyWorld::ApplyParameters()
{
    physics().ApplyParameters();
}

void CPhysicsToyWorld::KeepPetInView()
{
    // Keeping the pet in view is skipped while the scene has no current body.
    if (physics().GetCurrentBody())
        physics().KeepPetInView();
}

void CPhysicsToyWorld::SetThrown(bool thrown)
{
    physics().SetThrown(thrown);
}

// Each of these four accessors returns the stored object when one was given, else the program-wide
// instance; every forwarding method goes through them.
PhysicsScene& CPhysicsToyWorld::physics()
{
    return physics_ ? *physics_ : PhysicsScene::Instance();
}

NxLuaData& CPhysicsToyWorld::parameters()
{
    return parameters_ ? *parameters_ : NxLuaData::Instance();
}

CAnimationBlenderWithEffects& CPhysicsToyWorld::blender()
{
    return blender_ ? *blender_ : CAnimationBlenderWithEffects::Instance();
}

scriptLoader& CPhysicsToyWorld::scripts()
{
    return scripts_ ? *scripts_ : scriptLoader::Instance();
}

void CPhysicsToyWorld::LoadParameters(const std::string& name)
{
    parameters().Load(name);
}

float CPhysicsToyWorld::GetParameter(const std::string& key)
{
    // The table comes from the content server: a number that is no number or out of range is named on the
    // console and gives way to its fallback.
    std::string refusal;
    // GetSaneReal fills refusal with a message when it rejects the stored value; an empty refusal
    // means the value was accepted.
    const float value = parameters().GetSaneReal(key, refusal);
    if (!refusal.empty())
    {
        // Posts to the bus carried in the physics links, or to the program-wide bus when the links
        // hold none.
        CMessageSystem* bus = physics().Links().bus;
        (bus ? *bus : CMessageSystem::Instance()).Post(Msg::ConsoleLine, "%s%s", refusal.c_str(), "light red");
    }
    return value;
}

bool CPhysicsToyWorld::MeshExists(const std::string& mesh)
{
    // The manager pointer is tested first, so a query before Ogre's resource manager exists
    // answers false.
    return Ogre::ResourceGroupManager::getSingletonPtr() != nullptr &&
           Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh);
}

bool CPhysicsToyWorld::CreateBody(int type, const std::string& name)
{
    // Every body is created under the category "toy"; true when the scene returned a body.
    return physics().CreateBody(type, "toy", name) != nullptr;
}

void CPhysicsToyWorld::ResetCurrentBody()
{
    physics().ResetCurrentBody();
}

void CPhysicsToyWorld::SetCurrentToy(CToy* toy, const std::string& className)
{
    physics().SetCurrentToy(toy, className);
}

Ogre::SceneNode* CPhysicsToyWorld::GetBodyNode()
{
    return physics().GetBodyNode();
}

bool CPhysicsToyWorld::IsNotBallOrDisk()
{
    return physics().IsNotBallOrDisk();
}

bool CPhysicsToyWorld::IsThrown()
{
    return physics().IsThrown();
}

void CPhysicsToyWorld::SetProxyActive(bool active)
{
    physics().SetProxyActive(active);
}

void CPhysicsToyWorld::PushBody(const Ogre::Vector3& direction)
{
    physics().PushBody(direction);
}

void CPhysicsToyWorld::SetBodyPosition(const Ogre::Vector3& position)
{
    physics().SetBodyPosition(position);
}

void CPhysicsToyWorld::LaunchBody()
{
    physics().LaunchBody();
}

void CPhysicsToyWorld::ClearCurrentToy()
{
    physics().ClearCurrentToy();
}

int CPhysicsToyWorld::GetMouseState()
{
    return physics().GetMouseState();
}

bool CPhysicsToyWorld::BlendPet(const std::string& animation, float time, bool loop)
{
    // A hook or a toy naming an animation the pet's mesh lacks must not end the client.
    Ogre::Entity* pet = blender().GetEntity();
    // A null pet entity is treated the same as a missing animation.
    if (!pet || !pet->hasAnimationState(animation))
    {
        CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s",
                                        ("toy: the pet has no animation " + animation).c_str(), "light red");
        return false;
    }
    // The blend uses the mode in which the source holds its pose, and the blender's result is
    // returned as is.
    return blender().BlendWithEffects(animation, CAnimationBlender::BlendHoldSource, time, loop, -1.0f, false);
}

std::string CPhysicsToyWorld::GetPetAnimation()
{
    return blender().GetAnimationName();
}

bool CPhysicsToyWorld::GetDogBonePosition(Ogre::Vector3& out, const std::string& bone)
{
    // The pet's scene node supplies the scene manager; a missing node, manager or entity named
    // "DogMesh" gives false and leaves out untouched.
    Ogre::SceneNode* pet = physics().GetPetNode();
    Ogre::SceneManager* manager = pet ? pet->getCreator() : nullptr;
    if (!manager || !manager->hasEntity("DogMesh"))
        return false;
    Ogre::Entity* entity = manager->getEntity("DogMesh");
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    if (!skeleton || !skeleton->hasBone(bone))
        return false;
    // A bone's derived position is in the skeleton's model space; CRope::MouthInWorld turns it
    // into world space with the pet node's full transform.
    out = skeleton->getBone(bone)->_getDerivedPosition();
    return true;
}

int CPhysicsToyWorld::CallHook(const std::string& function, CToy* toy)
{
    // The script host receives the toy along with the function name, and its result is returned
    // unchanged.
    return scripts().CallToyFunction(function, toy);
}

std::vector<std::vector<std::string>> CPhysicsToyWorld::ReadToyTable()
{
    ScriptStrings2D rows;
    // Reads the script table named "toy" as rows of strings.
    scripts().GetTable2D("toy", rows);
    return rows;
}

void CPhysicsToyWorld::SetBodyVelocities(const Ogre::Vector3& linear, const Ogre::Vector3& angular)
{
    physics().SetBodyVelocities(linear, angular);
}

void CPhysicsToyWorld::MakeBodyKinematic()
{
    physics().MakeBodyKinematic();
}

bool CPhysicsToyWorld::CallEvent(const std::string& function)
{
    // Calls a script function with no toy argument, unlike CallHook.
    return scripts().CallFunction(function, nullptr);
}
