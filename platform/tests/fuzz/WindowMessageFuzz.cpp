// The bytes are what another process of the same user writes to a window's socket: a stream of frames,
// possibly cut short, too long or with a wrong length. The window must hand out only whole frames and
// keep running.
#include "platform/RuntimeDir.h"
#include "platform/WindowMessage.h"
#include "platform/tests/TempRuntimeDir.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr const char* kClass = "FuzzWindow";

struct Window
{
    hl::test::TempRuntimeDir runtime;
    hl::WindowMessageEndpoint endpoint{kClass};
};

int Connect()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = hl::RuntimeFilePath("wnd-", kClass, ".sock");
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        std::abort();
    return fd;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Window window;
    const int fd = Connect();
    std::size_t sent = 0;
    while (sent < size)
    {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // One turn hands over a bounded share of a peer's frames and the rest comes in the turns after: the turns
    // go on until one hands over nothing, so that no frame of this input is left for the next.
    std::size_t framed = 0;
    for (int turn = 0; turn < 4096; ++turn)
    {
        const std::size_t before = framed;
        window.endpoint.poll(
            [&](const hl::WindowMessage& m) -> LRESULT
            {
                if (m.data.size() > hl::kMaxWindowMessageData)
                    std::abort();
                framed += hl::kWindowMessageHeaderSize + m.data.size();
                return static_cast<LRESULT>(m.data.size());
            });
        if (framed == before)
            break;
    }
    // Only whole frames are delivered, never more than was written.
    if (framed > sent)
        std::abort();
    ::close(fd);
    return 0;
}
