#include "physics/toys/CRope.h"

#include "physics/rope/NxRope.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreSceneNode.h>

namespace
{
const Ogre::Vector3 kHoldOffset(0.1f, 0.02f, 0.0f);
} // namespace

CRope::CRope(CToySystem& owner_) : CFetchToy(owner_) {}

bool CRope::Init(const std::string& toyName)
{
    TargetPos = StartPos;
    name = toyName;
    // Each game starts with the rope hanging free: a hold point left following from an earlier game
    // would pull the new rope to the pet's mouth before the pet reached it.
    following_ = false;
    world.LoadParameters(name);
    const int type = BodyType();
    rope_ = type >= 0 && world.CreateBody(type, name) ? dynamic_cast<NxRope*>(world.GetCurrentBody()) : nullptr;
    if (!rope_)
    {
        world.ClearCurrentToy();
        return false; // the table must make a rope (type 4)
    }
    world.ResetCurrentBody();
    world.SetCurrentToy(this, GetClassName());
    rope_->SelectNode(0);
    ToyNode = rope_->GetMarkerNode();
    if (!ToyNode)
    {
        world.ClearCurrentToy();
        rope_ = nullptr;
        return false;
    }
    rope_->Command('N', 'N');
    CarryMode = 0;
    BlendPet("c_Stand", 0.3f);
    Hook("_start");
    AimAtToy(0.0f);
    ResetTarget();
    PickState = 0;
    return true;
}

Ogre::Vector3 CRope::MouthInWorld() const
{
    Ogre::Vector3 bone = Ogre::Vector3::ZERO;
    owner.GetDogBonePosition(bone, kMouthBone);
    return DogNode ? DogNode->_getFullTransform() * bone : bone;
}

void CRope::HoldAtMouth()
{
    if (!rope_)
        return;
    const Ogre::Vector3 h = MouthInWorld() + kHoldOffset;
    rope_->SetHoldPoint(h.x, h.y, h.z);
}

bool CRope::PursuitStep(float dt)
{
    const Ogre::Vector3 h = MouthInWorld();
    if (PickState == 2)
        following_ = true;
    if (following_ && rope_)
        rope_->SetHoldPoint(h.x, h.y, h.z);
    return CFetchToy::PursuitStep(dt);
}

void CRope::ReachToy()
{
    following_ = true;
    HoldAtMouth();
    if (rope_)
        rope_->Command('Y', 'G');
    Picked = true;
}

bool CRope::ComeBackStep(float dt)
{
    HoldAtMouth();
    if (rope_)
        rope_->Command('G', 'G');
    return CFetchToy::ComeBackStep(dt);
}

bool CRope::PlayStep(float dt)
{
    DeltaTime = dt;
    return false;
}

void CRope::OnArriveHome()
{
    ShowToyNode(false);
}

void CRope::Stop()
{
    CFetchToy::Stop(); // the physics world destroys the rope with the body of the game
    rope_ = nullptr;
}
