/*
 * Turns a state's request for another action into a state request on the dog. A routed request
 * follows the graph's shortest path through the transit state. A direct request looks up the
 * action's state by case number and caches that number per action.
 */
#include "behaviour/DogTransit.h"

#include "behaviour/CActionCacheMap.h"
#include "behaviour/CTransitPath.h"
#include "behaviour/CompareText.h"
#include "behaviour/DogStateNames.h"
#include "behaviour/GraphAction.h"
#include "behaviour/PrettyDog.h"

bool DogTransit::TransitTo(PrettyDog& dog, const std::string& from, const std::string& target)
{
    GraphAction* graph = dog.Graph();
    // Both ends must be actions of the graph; otherwise nothing is requested and the graph is not
    // searched.
    if (graph == nullptr || graph->FindAction(from) < 0 || graph->FindAction(target) < 0)
        return false;
    CTransitPath& path = dog.Path();
    if (!path.BuildPathByName(*graph, from, target))
        return false;
    const std::string next = path.NextStep();
    // When the path's next step reads "none", the target is entered directly. Otherwise that
    // step's animation is recorded and the transit state is requested, carrying the target name.
    if (CompareText(next, "none", false) == 0)
        return TransitByName(dog, target);
    dog.SetNextAnimation(next);
    dog.RequestState(kTransitCase, target);
    return true;
}

bool DogTransit::TransitToTarget(PrettyDog& dog, const std::string& from, int action)
{
    if (dog.Graph() == nullptr)
        return false;
    const std::string name = dog.Graph()->GetActionName(action);
    // GetActionName gives "none" for an index outside the actions, so such an index is discarded.
    if (name == "none")
        return false;
    return TransitTo(dog, from, name);
}

bool DogTransit::TransitByName(PrettyDog& dog, const std::string& name)
{
    if (dog.Graph() == nullptr)
        return false;
    // An unknown name yields the action count as its id, one past the last index.
    return TransitById(dog, dog.Graph()->GetActionId(name));
}

bool DogTransit::TransitById(PrettyDog& dog, int action)
{
    return DispatchTransit(dog, action);
}

bool DogTransit::DispatchTransit(PrettyDog& dog, int action)
{
    const int cached = dog.Cache().Get(action);
    // A positive cached value is taken as the case number, which skips the name search.
    if (cached > 0)
        return TransitByIndex(dog, cached);
    const std::string name = dog.Graph() != nullptr ? dog.Graph()->GetActionName(action) : "none";
    const int caseNumber = FindDogStateCase(name);
    // An action whose name matches no state, including "none", is discarded and left uncached.
    if (caseNumber == 0)
        return false;
    dog.Cache().Set(action, caseNumber);
    dog.RequestState(caseNumber, name);
    return true;
}

bool DogTransit::TransitByIndex(PrettyDog& dog, int caseNumber)
{
    if (caseNumber < 1 || caseNumber > kDogStateCount)
        return false;
    dog.RequestState(caseNumber, DogStateName(caseNumber));
    return true;
}
