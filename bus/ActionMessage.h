#pragma once
#include <string>
#include <vector>

/// The text parameters of one message.
using ParamList = std::vector<std::string>;

/// One queued message of the message bus: its id and its text parameters.
class ActionMessage
{
public:
    ActionMessage() = default;
    ActionMessage(int id, ParamList params) : id(id), params(std::move(params)) {}
    virtual ~ActionMessage() = default;

    void Clear()
    {
        id = 0;
        params.clear();
    }

    int id = 0;
    ParamList params;
};
