#pragma once
#include <deque>
#include <map>

/// Which processes have kept more than a share of one processor for a whole span of time. Each process is
/// judged on its own samples (the processor time it has had so far, read at a moment): a burst shorter than
/// the span (a page's own start-up work) averages out, and only work held for the whole span counts.
class ProcessorShare
{
public:
    ProcessorShare(double share, double spanSeconds) : share_(share), span_(spanSeconds) {}

    /// Takes a sample of pid: at `now` seconds (a steady clock) it has had `busy` seconds of processor time in
    /// all. True when it kept more than the share over the last span. A count below the last one (a thread
    /// that ended took its waiting time along) counts as no time at all.
    bool Add(long pid, double now, double busy);
    /// The share pid kept over its last span; -1 before it has been watched for a whole span.
    double Share(long pid) const;
    /// Drops pid's history (its process ended, or it no longer belongs to what is watched).
    void Forget(long pid) { samples_.erase(pid); }

private:
    struct Sample
    {
        double now;
        double busy;
    };

    double share_;
    double span_;
    std::map<long, std::deque<Sample>> samples_;
};
