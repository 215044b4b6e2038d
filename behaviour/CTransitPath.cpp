/*
 * Builds the program-wide route for one change of state from a graph search. The result is turned
 * into an ordered list of transitional action names, which NextStep hands out one at a time. Each
 * successful build replaces the previous route and restarts it.
 */
#include "behaviour/CTransitPath.h"

#include "behaviour/CompareText.h"
#include "behaviour/GraphAction.h"

#include <loki/Singleton.h>

CTransitPath& CTransitPath::Instance()
{
    return Loki::SingletonHolder<CTransitPath>::Instance();
}

bool CTransitPath::BuildPathByName(GraphAction& graph, const std::string& source, const std::string& target)
{
    GraphAction::Route route;
    // A failed search returns before Fill, so the previous route stays in place.
    if (!graph.FindPathByName(source, target, route))
        return false;
    Fill(graph, route, target);
    return true;
}

bool CTransitPath::BuildPath(GraphAction& graph, int source, int target)
{
    GraphAction::Route route;
    if (!graph.FindPath(source, target, route))
        return false;
    Fill(graph, route, graph.GetActionName(target));
    return true;
}

void CTransitPath::Fill(GraphAction& graph, const std::vector<int>& route, const std::string& target)
{
    // The graph lists the route from the target back towards the source; the target itself is
    // entered as a state, not played as a transition.
    path_.clear();
    for (auto vertex = route.rbegin(); vertex != route.rend(); ++vertex)
    {
        // The last reversed vertex is the target, so it is never queued: a route listed as target,
        // t_a, source yields only t_a.
        if (vertex + 1 == route.rend())
            break;
        const std::string name = graph.GetActionName(*vertex);
        // Only names beginning with t_ in either case are queued; other vertices are passed over.
        if (name.size() >= 2 && CompareText(name.substr(0, 2), "t_", false) == 0)
            path_.push_back(name);
    }
    position_ = 0;
    target_ = target;
}

std::string CTransitPath::NextStep()
{
    if (position_ >= static_cast<int>(path_.size()))
        return "none";
    return path_[static_cast<std::size_t>(position_++)];
}
