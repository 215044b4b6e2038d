#pragma once
#include <string>

namespace hl
{
/// The folder that holds the sockets and lock files shared by the programs of one user:
/// $TUMBLEKIN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/tumblekin, else /tmp/tumblekin-<uid>.
/// Created with mode 0700; throws PlatformError when it cannot be made or another user owns it.
std::string RuntimeDirectory();
} // namespace hl
