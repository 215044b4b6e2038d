#pragma once
#include <map>

/// The web host works for its pages (it loads what they ask for, draws what they show): its processor time is
/// split among them in proportion to their renderers' time over each round of samples, so a page that keeps
/// the host busy (one that navigates without pause) pays for it, and a page that rests pays nothing.
class HostTimeSplit
{
public:
    /// Takes one round of samples: the host's time so far and each renderer's time so far (by pid). Answers
    /// each renderer's cost so far: its own time since it was first seen here and its part of the host's.
    /// A renderer missing from a round is forgotten; one seen anew starts at 0.
    std::map<long, double> Add(double host, const std::map<long, double>& renderers);

private:
    struct Renderer
    {
        double last; // its time at the last round
        double cost; // what it cost so far
    };

    double host_ = -1; // the host's time at the last round, -1 before the first
    std::map<long, Renderer> renderers_;
};
