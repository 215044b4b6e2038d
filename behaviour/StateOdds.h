#pragma once
#include <map>
#include <string>

/// How long one state lasts in free mode and, by weight, which state may follow it.
struct StateOdds
{
    StateOdds() = default;
    StateOdds(const std::string& name, float duration) : Name(name), Duration(duration) {}

    /// 1 when the name is already a transition (nothing changes), else adds it and returns 0.
    int InsertTransition(const std::string& name, float weight);
    /// 1 when the name is no transition, else removes it and returns 0.
    int RemoveTransition(const std::string& name);
    /// Draws the next state by weight from the 15-bit random source; "c_Stand" when none is drawn.
    std::string PickNextState() const;

    std::string Name;
    float Duration = 0.0f;
    std::map<std::string, float> Transitions; ///< successor name -> weight, byte-wise ascending
    float Total = 0.0f;
};
