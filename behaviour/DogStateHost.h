#pragma once
#include "behaviour/PrettyDog.h"
#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/event.hpp>

#include <boost/statechart/simple_state.hpp>

struct c_Stand;

/// Internal: asks for the state of a dispatch case number (kTransitCase: the transit state).
struct EvEnterState : boost::statechart::event<EvEnterState>
{
    explicit EvEnterState(int caseNumber) : CaseNumber(caseNumber) {}
    int CaseNumber;
};

/// The one outer state around the animation states and the transit state. Every change of state is
/// made here, so a change is written once per target state rather than once per pair of states; a
/// change, also to the current state, exits the current state and enters a fresh one.
struct DogStateHost : boost::statechart::simple_state<DogStateHost, PrettyDog, c_Stand>
{
    using reactions = boost::statechart::custom_reaction<EvEnterState>;
    boost::statechart::result react(const EvEnterState& event);
};
