/*
 * Turns a requested case number into a transition of the outer host state, using a table of
 * function pointers with one entry per case.
 */
#include "behaviour/DogStateHost.h"

#include "behaviour/DogStates.h"
#include "behaviour/StTransit.h"

namespace
{
using Change = boost::statechart::result (*)(DogStateHost&);

template <class Target> boost::statechart::result EnterState(DogStateHost& host)
{
    return host.transit<Target>();
}

// Indexed by case number; the transit state sits at kTransitCase.
#define HL_DOG_STATE_CHANGE(number, name) &EnterState<name>,
// Slot 0 holds the transit state and slot n the state with case number n, so the list's case order
// must match its position.
const Change kChanges[kDogStateCount + 1] = {&EnterState<StTransit>, HL_DOG_STATES(HL_DOG_STATE_CHANGE)};
#undef HL_DOG_STATE_CHANGE
static_assert(kTransitCase == 0, "the transit state comes first in the table");
} // namespace

boost::statechart::result DogStateHost::react(const EvEnterState& event)
{
    // A number outside 0 to 82 is discarded rather than read past the table.
    if (event.CaseNumber < 0 || event.CaseNumber > kDogStateCount)
        return discard_event();
    return kChanges[event.CaseNumber](*this);
}
