/*
 * Holds each state's odds by name and routes a transition to its source state's StateOdds, so that
 * state must be inserted first.
 */
#include "behaviour/StateTransitOdds.h"

int StateTransitOdds::InsertState(const std::string& name, float duration)
{
    return States.emplace(name, StateOdds(name, duration)).second ? 0 : 1;
}

int StateTransitOdds::InsertTransition(const std::string& from, const std::string& to, float weight)
{
    const auto it = States.find(from);
    if (it == States.end())
        return 1;
    return it->second.InsertTransition(to, weight);
}
