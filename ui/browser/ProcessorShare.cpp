#include "ui/browser/ProcessorShare.h"

#include <algorithm>

bool ProcessorShare::Add(long pid, double now, double busy)
{
    std::deque<Sample>& samples = samples_[pid];
    if (!samples.empty() && now < samples.back().now)
        samples.clear();
    samples.push_back({now, samples.empty() ? busy : std::max(busy, samples.back().busy)});
    // The oldest sample kept is the newest one at least a span old: the share is taken over a whole span.
    while (samples.size() > 2 && samples[1].now <= now - span_)
        samples.pop_front();
    return Share(pid) > share_;
}

double ProcessorShare::Share(long pid) const
{
    const auto found = samples_.find(pid);
    if (found == samples_.end() || found->second.size() < 2)
        return -1;
    const Sample& first = found->second.front();
    const Sample& last = found->second.back();
    if (last.now - first.now < span_)
        return -1;
    return (last.busy - first.busy) / (last.now - first.now);
}
