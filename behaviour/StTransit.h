#pragma once
#include "behaviour/DogStateCore.h"
#include "behaviour/DogStateHost.h"
#include "behaviour/EvTick.h"

#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/state.hpp>

#include <string>

/// Plays one transitional animation of a route between two states, then the next one, then enters the
/// route's target. Takes no notice of a sequence that starts meanwhile.
struct StTransit : boost::statechart::state<StTransit, DogStateHost>
{
    using reactions = boost::statechart::custom_reaction<EvTick>;

    explicit StTransit(my_context context);
    ~StTransit();

    boost::statechart::result react(const EvTick& tick);
    bool TransitByName(const std::string& name);
    bool TransitById(int action);

    const std::string& GetAnimationName() const { return animation_; }
    const DogStateData& GetData() const { return data_; }

private:
    DogStateData data_;
    std::string animation_;
};
