#pragma once
#include <string>
#include <vector>

class GraphAction;

/// The route of one change of state: the transitional ("t_") actions to play, in order, and the
/// action the route leads to.
class CTransitPath
{
public:
    CTransitPath() = default;
    virtual ~CTransitPath() = default;

    /// The program-wide route (created on first use).
    static CTransitPath& Instance();

    /// Rebuilds the route from source to target over the graph; false when either is no action.
    /// An unreachable target, or the source itself, gives an empty route.
    bool BuildPathByName(GraphAction& graph, const std::string& source, const std::string& target);
    /// The same by action indices.
    bool BuildPath(GraphAction& graph, int source, int target);
    /// The next transitional action, advancing; "none" when the route is used up.
    std::string NextStep();
    const std::string& GetTarget() const { return target_; }
    const std::vector<std::string>& GetPath() const { return path_; }

private:
    void Fill(GraphAction& graph, const std::vector<int>& route, const std::string& target);

    std::string target_;
    std::vector<std::string> path_;
    int position_ = 0;
};
