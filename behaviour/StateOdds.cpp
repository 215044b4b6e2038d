/*
 * Keeps one state's weighted successors with a running total that insert and remove keep in step;
 * PickNextState scales a random draw onto that total and walks the successors.
 */
#include "behaviour/StateOdds.h"

#include "platform/Services.h"

int StateOdds::InsertTransition(const std::string& name, float weight)
{
    if (!Transitions.emplace(name, weight).second)
        return 1;
    Total += weight;
    return 0;
}

int StateOdds::RemoveTransition(const std::string& name)
{
    const auto it = Transitions.find(name);
    if (it == Transitions.end())
        return 1;
    Total -= it->second;
    Transitions.erase(it);
    return 0;
}

std::string StateOdds::PickNextState() const
{
    const int draw = hl::Services::current().random->next();
    float r = static_cast<float>(draw) * Total / static_cast<float>(hl::IRandom::kMax);
    for (const auto& [name, weight] : Transitions)
    {
        // Weights are subtracted in key order. For example, r = 1.5 over weights 1 then 2 leaves
        // 0.5 after the first, then drops below zero at the second, which is returned.
        r -= weight;
        if (r < 0.0f)
            return name;
    }
    return "c_Stand";
}
