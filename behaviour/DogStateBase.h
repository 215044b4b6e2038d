#pragma once
#include "behaviour/DogStateCore.h"
#include "behaviour/DogStateHost.h"
#include "behaviour/EvTick.h"
#include "behaviour/PrettyDog.h"

#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/state.hpp>

/// The template of the pet's animation states: each state type names its case number (kCase) and
/// plays the animation of its own name.
template <class MostDerived>
class DogStateBase : public boost::statechart::state<MostDerived, DogStateHost>, public DogStateCore
{
    using Base = boost::statechart::state<MostDerived, DogStateHost>;

public:
    using reactions = boost::statechart::custom_reaction<EvTick>;

    explicit DogStateBase(typename Base::my_context context)
        : Base(context), DogStateCore(this->outermost_context(), MostDerived::kCase)
    {
        Enter();
    }
    ~DogStateBase() override { Exit(); }

    boost::statechart::result react(const EvTick& tick)
    {
        // A requested change arrives as a posted event once this reaction is over.
        React(tick.Seconds);
        return this->discard_event();
    }
};
