#include "physics/toys/CBalloon.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/cloth/MyCloth.h"
#include "physics/cloth/SoapBubbleManager.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"

#include <OgreSceneNode.h>

CBalloon::CBalloon(CToySystem& owner_) : CFetchToy(owner_) {}

void CBalloon::Console(const char* text)
{
    owner.Bus().Post(Msg::ConsoleLine, "%s%s", text, "light green");
}

bool CBalloon::Init(const std::string& toyName)
{
    TargetPos = StartPos;
    name = toyName;
    bubble_ = nullptr;
    SoapBubbleManager* bubbles = world.GetBubbles();
    if (!bubbles)
        return false;
    world.LoadParameters(name);
    world.ResetCurrentBody();
    world.ApplyParameters();
    world.SetProxyActive(true);
    // The bubbles of earlier games burst before a new one is blown: the manager gives no node to a fourth
    // bubble, and a game would have nothing to chase.
    bubbles->Clear();
    if (const float floor = world.GetParameter("FloorPos"); floor != 0.0f)
        bubbles->SetFloor(floor);
    ToyNode = bubbles->CreateBubble(owner.GetSceneManager());
    if (!ToyNode)
        return false; // no bubble: its mesh is missing or did not build (logged)
    world.SetCurrentToy(this, GetClassName());
    CarryMode = 1;
    bubble_ = bubbles->GetNewest();
    world.SetCurrentBody(bubble_->GetSoftBody());
    BlendPet("c_Stand", 0.3f);
    Hook("_start");
    AimAtToy(0.0f);
    ResetTarget();
    PickState = 0;
    return true;
}

bool CBalloon::PursuitStep(float dt)
{
    if (SoapBubbleManager* bubbles = world.GetBubbles())
        bubble_ = bubbles->GetNewest();
    if (bubble_)
        bubble_->KeepAboveFloor();
    return CFetchToy::PursuitStep(dt);
}

void CBalloon::ReachToy()
{
    SoapBubbleManager* bubbles = world.GetBubbles();
    if (!bubbles)
        return;
    if (bubble_)
        bubble_->KeepAboveFloor();
    if (Distance.length() <= HitRange)
    {
        if (StrengthY != 0.0f || StrengthX != 0.0f)
        {
            Console("SetTearable");
            bubbles->Blow();
        }
        owner.Bus().Post(Msg::ConsoleLine, "%d%s", bubbles->GetBlowCount(), "light green");
        AimAtToy(0.0f);
    }
    if (bubbles->GetBlowCount() > kBurstAfter)
    {
        bubbles->SetAllVisible(false);
        world.SetCurrentBody(nullptr);
        bubbles->Clear();
        bubble_ = nullptr;
        ToyNode = nullptr;
        owner.TireToy();
    }
    if (bubbles->GetBlowCount() > kThrownAfter)
        world.SetThrown(true);
    Console("pick up");
}

void CBalloon::Stop()
{
    // The bubble is hidden with its game (the next game bursts it); the physics world only forgets its
    // current body, which the fetch game's stop must not destroy.
    world.SetCurrentBody(nullptr);
    ShowToyNode(false);
    ToyNode = nullptr;
    CFetchToy::Stop();
    bubble_ = nullptr;
}
