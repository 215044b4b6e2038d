#pragma once
#include <boost/statechart/event.hpp>

/// One frame of the pet's life: the seconds since the last frame.
struct EvTick : boost::statechart::event<EvTick>
{
    explicit EvTick(float seconds) : Seconds(seconds) {}
    float Seconds;
};
