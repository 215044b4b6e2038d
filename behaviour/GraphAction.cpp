/*
 * Builds the action graph from the script tables in a fixed order. Names come first, then the name
 * index, then the edges resolved through that index, then a graph with one vertex per name. Routes
 * are computed with Dijkstra over unit weights and cached per source and target pair. One
 * program-wide instance is kept through Loki's singleton.
 */
#include "behaviour/GraphAction.h"

#include "behaviour/scriptLoader.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <loki/Singleton.h>
#include <lua.hpp>

// Delegates to the program-wide script host.
GraphAction::GraphAction() : GraphAction(scriptLoader::Instance()) {}

GraphAction::GraphAction(scriptLoader& host)
{
    // The order matters: ReadEdges resolves edge ends with FindAction, which needs the name index,
    // and BuildGraph needs both names and edges.
    ReadActionNames(host);
    BuildNameIndex();
    ReadEdges(host);
    BuildGraph();
}

GraphAction& GraphAction::Instance()
{
    return Loki::SingletonHolder<GraphAction>::Instance();
}

void GraphAction::ReadActionNames(scriptLoader& host)
{
    ScriptStrings3D entries;
    host.GetTable3D("actionName", entries);
    for (const ScriptStrings2D& entry : entries)
    {
        // An entry without a name still takes its position, so the later indices stay as the
        // scripts count them; it is never found by name.
        const bool named = !entry.empty() && !entry.front().empty() && !entry.front().front().empty();
        names_.push_back(named ? entry.front().front() : std::string());
        // Properties are the entries after the first. A repeated name overwrites its properties
        // with the later entry's, while the name index keeps the first position.
        if (named && entry.size() > 1)
            properties_[names_.back()] = PropertyLists(entry.begin() + 1, entry.end());
    }
}

void GraphAction::BuildNameIndex()
{
    for (int i = 0; i < static_cast<int>(names_.size()); ++i)
    {
        if (!names_[i].empty())
            nameIndex_.emplace(names_[i], i); // a repeated name keeps its first index
    }
}

void GraphAction::ReadEdges(scriptLoader& host)
{
    lua_State* L = host.GetLuaState();
    // Without a Lua state no edges are read, so the graph has vertices only.
    if (L == nullptr)
        return;
    // The stack top is saved so that every exit path can restore it.
    const int top = lua_gettop(L);
    lua_getglobal(L, "edge");
    if (!lua_istable(L, -1))
    {
        lua_settop(L, top);
        return;
    }
    const auto length = static_cast<lua_Integer>(lua_rawlen(L, -1));
    for (lua_Integer i = 1; i <= length; ++i)
    {
        // The edge table stays at absolute index top + 1, so it remains addressable while each
        // entry's values are pushed above it.
        lua_rawgeti(L, top + 1, i);
        if (!lua_istable(L, -1))
        {
            // A non-table entry shows an error box and drops every edge read so far, leaving the
            // graph without edges.
            hl::Services::current().messageBox->show("边不是table！", "error", hl::MB_OK);
            lua_settop(L, top);
            edges_.clear();
            return;
        }
        // Pushes entry[1] and then entry[2]; after the first push, -2 refers to the entry table.
        // An end that is not a string or number, or that names no action, becomes -1.
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        const char* from = lua_tostring(L, -2);
        const char* to = lua_tostring(L, -1);
        edges_.emplace_back(from != nullptr ? FindAction(from) : -1, to != nullptr ? FindAction(to) : -1);
        // Pops the pair and the entry, leaving the edge table for the next iteration.
        lua_settop(L, top + 1);
    }
    lua_settop(L, top);
    edgeCount_ = static_cast<int>(edges_.size());
    // Every edge weighs 1, so the shortest route is the one with the fewest steps.
    weights_.assign(edges_.size(), 1);
}

void GraphAction::BuildGraph()
{
    // Unnamed positions get vertices too, so a vertex index always equals its action index.
    graph_ = Graph(names_.size());
    for (int i = 0; i < edgeCount_; ++i)
    {
        const auto [from, to] = edges_[i];
        // An end that is not an action is left out rather than made a vertex.
        if (from >= 0 && to >= 0)
            boost::add_edge(from, to, weights_[i], graph_);
    }
}

int GraphAction::FindAction(const std::string& name) const
{
    const auto it = nameIndex_.find(name);
    return it == nameIndex_.end() ? -1 : it->second;
}

int GraphAction::GetActionId(const std::string& name) const
{
    const int index = FindAction(name);
    // For example, with 10 actions an unknown name gives 10, which GetActionName maps to "none".
    return index < 0 ? GetActionCount() : index;
}

std::string GraphAction::GetActionName(int index) const
{
    if (index < 0 || index >= GetActionCount())
        return "none";
    return names_[index];
}

bool GraphAction::GetActionProperties(const std::string& name, PropertyLists& out) const
{
    const auto it = properties_.find(name);
    if (it == properties_.end() || it->second.empty())
        return false;
    out = it->second;
    return true;
}

bool GraphAction::FindPath(int source, int target, Route& route)
{
    route.clear();
    if (source < 0 || source >= GetActionCount() || target < 0 || target >= GetActionCount())
        return false;
    // The graph never changes after construction, so a cached route stays valid.
    if (GetCachedPath(source, target, route))
        return true;

    const auto vertices = boost::num_vertices(graph_);
    std::vector<Graph::vertex_descriptor> predecessors(vertices);
    std::vector<int> distances(vertices);
    // Dijkstra first sets each vertex's predecessor to itself; an unreachable vertex keeps that
    // value.
    boost::dijkstra_shortest_paths(graph_, static_cast<Graph::vertex_descriptor>(source),
                                   boost::predecessor_map(predecessors.data()).distance_map(distances.data()));

    // Walks back from target to source. With edges A→B and B→C, a search from A to C pushes C,
    // then B, and stops at A, giving [C, B].
    for (auto v = static_cast<Graph::vertex_descriptor>(target); v != static_cast<Graph::vertex_descriptor>(source);
         v = predecessors[v])
    {
        // An unreachable target empties the route, but the call still returns true, and the empty
        // route is cached.
        if (predecessors[v] == v) // not reachable
        {
            route.clear();
            break;
        }
        route.push_back(static_cast<int>(v));
    }
    CachePath(source, target, route);
    return true;
}

bool GraphAction::FindPathByName(const std::string& source, const std::string& target, Route& route)
{
    const int from = FindAction(source);
    const int to = FindAction(target);
    if (from < 0 || to < 0)
        return false;
    return FindPath(from, to, route);
}

bool GraphAction::GetCachedPath(int source, int target, Route& route) const
{
    const auto it = routes_.find({source, target});
    if (it == routes_.end())
        return false;
    route = it->second;
    return true;
}

void GraphAction::CachePath(int source, int target, const Route& route)
{
    // emplace leaves an existing entry for the pair unchanged.
    routes_.emplace(std::make_pair(source, target), route);
}
