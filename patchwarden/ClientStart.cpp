/*
 * Launches the client with the launch marker appended, then waits on a mailslot for its "opened"
 * notice. The wait also ends when the done flag is set or the clientEnded callback reports the
 * process gone. WebAddress supplies the contact address shown in the error box when the launch
 * fails.
 */
#include "patchwarden/ClientStart.h"

#include "platform/LaunchMarker.h"
#include "platform/Mailslot.h"
#include "platform/PetWindowNames.h"

#include <cstdlib>
#include <cstring>

namespace hl
{
bool ClientStart::LaunchClient(const std::string& installRoot, const std::vector<std::string>& args,
                               IProcessStarter& starter, IMessageBox& box)
{
    std::vector<std::string> withMarker = args;
    withMarker.push_back(kLaunchMarker);
    // The program path is relative to the install root, and the working directory is its Binaries
    // folder.
    if (starter.start(installRoot + "/" + kClientPath, withMarker, installRoot + "/Binaries"))
        return true;
    box.show(std::string("无法启动指定程序: ") + kClientPath + "\n请联系: " + WebAddress(), "Error", MB_OK);
    return false;
}

ClientStart::WaitEnd ClientStart::WaitForOpened(MailslotReader* slot, const std::atomic<bool>& done, IClock& clock,
                                                const std::function<bool()>& clientEnded)
{
    while (!done.load())
    {
        // Asked before the read: a client that said "opened" and ended at once (a second instance) is still heard.
        const bool ended = clientEnded && clientEnded();
        if (slot)
        {
            // Once the client has ended, the read does not wait and only drains what is already
            // queued. Otherwise it waits with a 1000 timeout.
            const auto message = slot->read(ended ? 0 : 1000);
            if (message)
            {
                // "opened" with its terminating zero; anything else is read and dropped.
                const std::size_t length = ::strnlen(message->data(), message->size());
                if (std::string(message->data(), length) == hl::kOpenedNotice)
                    return WaitEnd::Opened;
                // The loop repeats after any message, so an ended client returns ClientEnded only
                // after a read comes back empty.
                continue;
            }
        }
        else if (!ended)
            clock.sleepMs(1000);
        if (ended)
            return WaitEnd::ClientEnded;
    }
    return WaitEnd::Done;
}

std::string ClientStart::WebAddress()
{
    const char* server = std::getenv("TUMBLEKIN_JUMP_SERVER");
    // A variable that is set but empty counts as unset.
    return server && *server ? server : "http://127.0.0.1:8090";
}
} // namespace hl
