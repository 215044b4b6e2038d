#pragma once
#include <string>

namespace hl
{
/// The folder that holds the sockets and lock files shared by the programs of one user:
/// $TUMBLEKIN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/tumblekin, else /tmp/tumblekin-<uid>.
/// Created with mode 0700; throws PlatformError when it cannot be made or another user owns it.
std::string RuntimeDirectory();

/// <runtime>/<prefix><name><suffix>. Throws PlatformError for a name that would leave the folder
/// (empty, or holding '/' or a zero byte).
std::string RuntimeFilePath(const std::string& prefix, const std::string& name, const std::string& suffix);
} // namespace hl
