/*
 * A state of the pet's state machine that plays one transitional animation of a route. On entry it
 * takes the animation the dog has queued, starts it and announces it on the console. Each tick it
 * re-blends the animation if something replaced it. Once the animation ends, it either queues the
 * route's next animation and requests this case again, or transits to the route's target by name.
 * Entry and exit are paired by NotifyState true and false.
 */
#include "behaviour/StTransit.h"

#include "behaviour/BlendAnimation.h"
#include "behaviour/CTransitPath.h"
#include "behaviour/CompareText.h"
#include "behaviour/DogStateNames.h"
#include "behaviour/DogTransit.h"
#include "behaviour/PrettyDog.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "presentation/CAnimationBlenderWithEffects.h"

#include <OgreAnimationState.h>

namespace
{
constexpr float kTransitBlendTime = 0.1f;
}

StTransit::StTransit(my_context context) : my_base(context)
{
    PrettyDog& dog = outermost_context();
    animation_ = dog.GetNextAnimation();
    data_.Animation = dog.GetAnimationState(animation_);
    BlendAnimation(dog, animation_, false, 0.0f);
    CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", animation_.c_str(), "light green");
    dog.NotifyState(animation_, true);
}

StTransit::~StTransit()
{
    // This pairs with the NotifyState(true) made on entry.
    outermost_context().NotifyState(animation_, false);
}

boost::statechart::result StTransit::react(const EvTick& tick)
{
    PrettyDog& dog = outermost_context();
    data_.Elapsed += tick.Seconds;
    // A missing animation state counts as ended, so the route moves on instead of waiting.
    const bool ended = data_.Animation == nullptr || data_.Animation->hasEnded();
    if (!ended)
    {
        // Something else (a toy) may have blended the pet away meanwhile: ask again.
        if (dog.Blender().GetAnimationName() != animation_)
            dog.Blender().BlendWithEffects(animation_, CAnimationBlender::BlendHoldSource, kTransitBlendTime, false,
                                           -1.0f, false);
        return discard_event();
    }
    // Hands the dog the elapsed time and the animation's length, which is zero without an
    // animation, before the next step starts.
    dog.SetTimeRemainder(data_.Elapsed, data_.Animation != nullptr ? data_.Animation->getLength() : 0.0f);
    const std::string next = dog.Path().NextStep();
    // A step named "none" ends the route. Any other step becomes the next animation, and the
    // transit case is requested again toward the same target.
    if (CompareText(next, "none", false) == 0)
    {
        TransitByName(dog.Path().GetTarget());
    }
    else
    {
        dog.SetNextAnimation(next);
        dog.RequestState(kTransitCase, dog.Path().GetTarget());
    }
    return discard_event();
}

bool StTransit::TransitByName(const std::string& name)
{
    return DogTransit::TransitByName(outermost_context(), name);
}

bool StTransit::TransitById(int action)
{
    return DogTransit::TransitById(outermost_context(), action);
}
