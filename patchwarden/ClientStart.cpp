#include "patchwarden/ClientStart.h"

#include "platform/LaunchMarker.h"
#include "platform/Mailslot.h"

#include <cstdlib>
#include <cstring>

namespace hl
{
bool ClientStart::LaunchClient(const std::string& installRoot, const std::vector<std::string>& args,
                               IProcessStarter& starter, IMessageBox& box)
{
    std::vector<std::string> withMarker = args;
    withMarker.push_back(kLaunchMarker);
    if (starter.start(installRoot + "/" + kClientPath, withMarker, installRoot + "/Binaries"))
        return true;
    box.show(std::string("无法启动指定程序: ") + kClientPath + "\n请联系: " + WebAddress(), "Error", MB_OK);
    return false;
}

void ClientStart::WaitForOpened(MailslotReader* slot, const std::atomic<bool>& done, IClock& clock)
{
    while (!done.load())
    {
        if (!slot)
        {
            clock.sleepMs(1000);
            continue;
        }
        const auto message = slot->read(1000);
        if (!message)
            continue;
        // "opened" with its terminating zero; anything else is read and dropped.
        const std::size_t length = ::strnlen(message->data(), message->size());
        if (std::string(message->data(), length) == "opened")
            return;
    }
}

std::string ClientStart::WebAddress()
{
    const char* server = std::getenv("TUMBLEKIN_JUMP_SERVER");
    return server && *server ? server : "http://127.0.0.1:8090";
}
} // namespace hl
