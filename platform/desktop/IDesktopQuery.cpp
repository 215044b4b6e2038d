/*
 * Picks the desktop query in force: an installed one wins, else an X11DesktopQuery built on first
 * use and kept until exit. Install swaps atomically and returns the previous installed query.
 */
#include "platform/desktop/IDesktopQuery.h"

#include "platform/desktop/X11DesktopQuery.h"

#include <atomic>
#include <memory>

namespace
{
std::atomic<IDesktopQuery*> installed{nullptr};
} // namespace

IDesktopQuery& IDesktopQuery::Current()
{
    if (IDesktopQuery* query = installed.load())
        return *query;
    static const std::unique_ptr<IDesktopQuery> windowSystem = std::make_unique<X11DesktopQuery>();
    return *windowSystem;
}

IDesktopQuery* IDesktopQuery::Install(IDesktopQuery* query)
{
    return installed.exchange(query);
}
