/*
 * Turns cumulative processor-time samples into running costs per renderer, keeping each one's last
 * sample and cost between rounds.
 */
#include "ui/browser/HostTimeSplit.h"

#include <algorithm>

std::map<long, double> HostTimeSplit::Add(double host, const std::map<long, double>& renderers)
{
    // The first round only sets the host's baseline.
    const double hostSpent = host_ < 0 ? 0 : std::max(0.0, host - host_);
    host_ = host;
    std::map<long, Renderer> next;
    std::map<long, double> spent;
    double total = 0;
    for (const auto& [pid, seconds] : renderers)
    {
        const auto found = renderers_.find(pid);
        if (found == renderers_.end())
        {
            // A new renderer only sets its baseline, so it takes no share of the host this round.
            next[pid] = {seconds, 0};
            continue;
        }
        // A count that goes back (a thread ended and took its waiting along) spent nothing.
        spent[pid] = std::max(0.0, seconds - found->second.last);
        total += spent[pid];
        // Keeping the larger count means time lost when a count drops is not charged again once it
        // climbs back.
        next[pid] = {std::max(seconds, found->second.last), found->second.cost};
    }
    std::map<long, double> costs;
    for (auto& [pid, renderer] : next)
    {
        if (const auto own = spent.find(pid); own != spent.end())
            renderer.cost += own->second + (total > 0 ? hostSpent * own->second / total : 0);
        costs[pid] = renderer.cost;
    }
    renderers_ = std::move(next);
    return costs;
}
