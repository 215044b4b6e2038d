#pragma once
#include <boost/graph/adjacency_list.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

class scriptLoader;

/// The pet's actions as the scripts declare them ("actionName", "edge"): names, per-action property
/// lists and the directed graph of allowed changes, with cached shortest routes. Read once at
/// construction and never changed afterwards.
class GraphAction
{
public:
    using PropertyLists = std::vector<std::vector<std::string>>;
    using Route = std::vector<int>;

    /// Reads the tables of the program-wide script host.
    GraphAction();
    /// Reads the tables of the given host (which must have run its scripts).
    explicit GraphAction(scriptLoader& host);
    virtual ~GraphAction() = default;

    /// The program-wide graph (created on first use, after the scripts have run).
    static GraphAction& Instance();

    /// The action's index; -1 when it is not an action.
    int FindAction(const std::string& name) const;
    /// The action's index; the number of actions when it is not an action.
    int GetActionId(const std::string& name) const;
    /// The name at the index; "none" outside the actions.
    std::string GetActionName(int index) const;
    /// True and a copy of the action's property lists when it has any; otherwise false, out untouched.
    bool GetActionProperties(const std::string& name, PropertyLists& out) const;
    int GetActionCount() const { return static_cast<int>(names_.size()); }

    /// The shortest route from source to target: target first, the vertex after the source last,
    /// the source itself left out; empty when target is the source or cannot be reached. False only
    /// when an index is no action.
    bool FindPath(int source, int target, Route& route);
    /// False when either name is not an action; otherwise FindPath of their indices.
    bool FindPathByName(const std::string& source, const std::string& target, Route& route);
    bool GetCachedPath(int source, int target, Route& route) const;
    void CachePath(int source, int target, const Route& route);

private:
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, int>>;

    void ReadActionNames(scriptLoader& host);
    void BuildNameIndex();
    void ReadEdges(scriptLoader& host);
    void BuildGraph();

    Graph graph_;
    std::map<std::string, int> nameIndex_;
    std::map<std::string, PropertyLists> properties_;
    std::vector<std::string> names_;
    std::vector<std::pair<int, int>> edges_;
    std::map<std::pair<int, int>, Route> routes_;
    int edgeCount_ = 0;
    std::vector<int> weights_;
};
