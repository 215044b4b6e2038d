#pragma once
#include <boost/statechart/event.hpp>

#include <string>

/// Asks the pet to call the script function of that name with itself; no state reacts to it, the
/// machine's unconsumed-event handler does the call.
struct EvCallScript : boost::statechart::event<EvCallScript>
{
    explicit EvCallScript(std::string function) : Function(std::move(function)) {}
    std::string Function;
};
