#pragma once
#include <QSize>

#include <string>
#include <sys/types.h>
#include <vector>

namespace hltest
{
/// An X server of the test's own (Xvfb) that is known to take connections: the server picks a free display
/// number itself (-displayfd), never resets when its last client leaves (-noreset), and is used only once a
/// connection of ours was taken; a server that turns it away is ended and another started in its place.
class XvfbServer
{
public:
    /// Starts the server; Display() is empty when none came up that takes connections.
    explicit XvfbServer(QSize screen, const std::vector<std::string>& extraArgs = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":<number>", or empty.
    const std::string& Display() const { return display_; }
    /// Ends the server now, as a logout ends the desktop's (a second call does nothing).
    void End();

private:
    /// One server; false (and nothing left running) when it did not come up or did not take a connection.
    bool StartOnce(const std::vector<std::string>& args);

    pid_t pid_ = 0;
    std::string display_;
};
} // namespace hltest
