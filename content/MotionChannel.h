#pragma once

#include <string>
#include <vector>

namespace motion
{
enum Comp
{
    RX,
    RY,
    RZ,
    TX,
    TY,
    TZ
};
enum class Kind
{
    Wave,
    Bump,
    Hold,
    Shake,
    Ramp
};

// One animated value of one bone. u is the animation time as a fraction 0..1 of its length.
//  Wave:  amp * sin(2 pi (freq u + phase))            (loops when freq is whole)
//  Bump:  amp * sin^2 over [from, to]                  (a gesture that comes and goes)
//  Hold:  amp, eased in and out over [from, to]        (a gesture held for a while)
//  Shake: amp * sin(2 pi freq u), enveloped over [from, to]
//  Ramp:  amp * u                                      (turns; 360 degrees loops)
struct Channel
{
    std::string bone;
    Comp comp;
    Kind kind;
    float amp;
    float from = 0;
    float to = 1;
    float freq = 1;
    float phase = 0;
};

using Channels = std::vector<Channel>;

// The value at u, the animation time as a fraction 0..1 of its length.
float Evaluate(const Channel& c, float u);

Channels operator+(Channels a, const Channels& b);

// Short builders, so that tables of motions read as tables.
inline Channel W(const std::string& b, Comp c, float amp, float freq, float phase = 0)
{
    return {b, c, Kind::Wave, amp, 0, 1, freq, phase};
}
inline Channel B(const std::string& b, Comp c, float amp, float from, float to)
{
    return {b, c, Kind::Bump, amp, from, to};
}
inline Channel H(const std::string& b, Comp c, float amp, float from, float to)
{
    return {b, c, Kind::Hold, amp, from, to};
}
// Held at full value for the whole animation, so that a looping state keeps its pose.
inline Channel K(const std::string& b, Comp c, float amp)
{
    return {b, c, Kind::Hold, amp, -1, 2};
}
inline Channel S(const std::string& b, Comp c, float amp, float from, float to, float freq)
{
    return {b, c, Kind::Shake, amp, from, to, freq};
}
inline Channel R(const std::string& b, Comp c, float amp)
{
    return {b, c, Kind::Ramp, amp};
}

} // namespace motion
