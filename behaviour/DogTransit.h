#pragma once
#include <string>

struct PrettyDog;

/// How a state asks for a change of state: along the shortest route of the action graph, playing the
/// route's transitional animations in the transit state, then entering the target state. Each
/// operation returns true when it requested a change and false when the request was discarded.
class DogTransit
{
public:
    /// From the state named `from` to the action `target`.
    static bool TransitTo(PrettyDog& dog, const std::string& from, const std::string& target);
    /// To the action of that index; "none" discards.
    static bool TransitToTarget(PrettyDog& dog, const std::string& from, int action);
    /// Straight into the state of that action name.
    static bool TransitByName(PrettyDog& dog, const std::string& name);
    static bool TransitById(PrettyDog& dog, int action);
    /// Finds the action's state by its cached case number, else by name (caching it).
    static bool DispatchTransit(PrettyDog& dog, int action);
    /// Case numbers 1 to 82 enter their state; any other number discards.
    static bool TransitByIndex(PrettyDog& dog, int caseNumber);
};
