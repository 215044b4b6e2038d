/*
 * A fetch toy that can break. Each Select, Pursuit and Tired step advances the vase's own
 * animation and runs FallCheck. FallCheck breaks the vase once, when its node drops below kBreakY,
 * and asks the owner to tire the toy kBreakSeconds later.
 */
#include "physics/toys/CVase.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"
#include "physics/toys/IToyWorld.h"
#include "platform/Services.h"

#include <OgreSceneNode.h>

namespace
{
constexpr float kBlendTime = 0.01f;
} // namespace

CVase::CVase(CToySystem& owner_) : CFetchToy(owner_) {}

bool CVase::Init(const std::string& toyName)
{
    // The base Init runs first; the broken state is then reset so that a reused vase starts whole.
    if (!CFetchToy::Init(toyName))
        return false;
    broken_ = false;
    breakTimer_ = 0.0f;
    BlendPet("c_Stand", 0.3f);
    // A vase that cannot show itself breaking would end its game with no sign why: refuse it.
    if (!animation_.Start(CToyAnimation::FirstEntity(ToyNode), "Idle", {"Idle", "Play1", "Play2", "Play3"}))
    {
        owner.Bus().Post(Msg::ConsoleLine, "%s%s", (toyName + ": no entity with Idle and Play1 to Play3").c_str(),
                         "light red");
        return false;
    }
    return true;
}

void CVase::FallCheck(float dt)
{
    if (!broken_ && ToyNode && ToyNode->getPosition().y < kBreakY)
    {
        hl::IRandom* random = hl::Services::current().random;
        // n is 1 to 3 and picks Play1 to Play3; without a random service it is always Play1.
        const int n = (random ? random->next() : 0) % 3 + 1;
        animation_.Blend("Play" + std::to_string(n), kBlendTime, false, true);
        broken_ = true;
        // The body becomes kinematic, so the broken vase stays where it fell.
        world.MakeBodyKinematic();
        world.BlendPet("c_Stand_Scared", kBlendTime, false);
        breakTimer_ = kBreakSeconds;
    }
    else if (broken_ && breakTimer_ <= 0.0f)
        owner.TireToy();
    breakTimer_ -= dt;
}

bool CVase::SelectStep(float dt)
{
    animation_.AddTime(dt);
    FallCheck(dt);
    return CFetchToy::SelectStep(dt);
}

bool CVase::PursuitStep(float dt)
{
    animation_.AddTime(dt);
    FallCheck(dt);
    if (!broken_) // a broken vase is no longer chased
        CFetchToy::PursuitStep(dt);
    // This always returns false, so a vase never goes from Pursuit to ComeBack; its game ends
    // through TireToy.
    return false;
}

bool CVase::TiredStep(float dt)
{
    animation_.AddTime(dt);
    FallCheck(dt);
    return CFetchToy::TiredStep(dt);
}

bool CVase::EndStep(float dt)
{
    animation_.AddTime(dt);
    return CFetchToy::EndStep(dt);
}

void CVase::Stop()
{
    // The vase animation is cleared before the base Stop releases the toy.
    animation_.Clear();
    CFetchToy::Stop();
}
