#pragma once
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProcessStarter.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace hl
{
class MailslotReader;

/// Starting the client with the launch marker, and waiting until it reports "opened" through the mailslot.
class ClientStart
{
public:
    /// "<root>/Binaries/Hearthling", relative to the install root.
    static constexpr const char* kClientPath = "Binaries/Hearthling";

    /// Starts the client with args followed by the launch marker, in "<root>/Binaries"; on failure shows the
    /// error box and returns false.
    static bool LaunchClient(const std::string& installRoot, const std::vector<std::string>& args,
                             IProcessStarter& starter, IMessageBox& box);

    /// How the wait for "opened" ended.
    enum class WaitEnd
    {
        Opened,
        Done,        ///< the splash ended the wait
        ClientEnded, ///< the client ended without saying "opened"
    };

    /// Reads the slot until "opened" arrives, done is set or clientEnded (when given) answers true (checked once a
    /// second). Without a slot only done and clientEnded can end the wait.
    static WaitEnd WaitForOpened(MailslotReader* slot, const std::atomic<bool>& done, IClock& clock,
                                 const std::function<bool()>& clientEnded = {});

    /// The product's web address: the jump-link server ($TUMBLEKIN_JUMP_SERVER, else http://127.0.0.1:8090).
    static std::string WebAddress();
};
} // namespace hl
