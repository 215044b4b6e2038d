#pragma once
#include "behaviour/StateOdds.h"

#include <map>
#include <string>

/// The odds of every state, as the scripts' LoadStateTransitOdds fills them.
struct StateTransitOdds
{
    /// 1 when the state is present (nothing changes), else adds it with no transitions and returns 0.
    int InsertState(const std::string& name, float duration);
    /// 1 when the source state is not present, else the result of its StateOdds::InsertTransition.
    int InsertTransition(const std::string& from, const std::string& to, float weight);

    std::map<std::string, StateOdds> States; ///< state name -> odds
};
