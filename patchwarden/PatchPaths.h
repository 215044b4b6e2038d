#pragma once
#include <string>

namespace hl
{
/// Path and text helpers shared by Patchwarden's runs.
namespace PatchPaths
{
/// True for a relative name that stays inside its root: not empty, no leading "/", no "\", no drive prefix, no
/// "." or ".." segment, no empty segment and no zero byte. Names from the server or the command line pass this
/// before they touch the disk.
bool IsSafeRelative(const std::string& name);

/// Creates the folder and every missing parent ("\" read as "/"). True when the folder exists afterwards.
bool MakeDirs(const std::string& folder);

/// The folder part of a path up to its last "/" ("" when there is none).
std::string ParentOf(const std::string& path);

/// The part after the last "/", or after the last "\" when there is no "/".
std::string BaseName(const std::string& name);

/// Percent-encodes every byte but the unreserved characters and "/", so a text can stand as a URL value.
std::string PercentEncode(const std::string& text);

/// Removes every regular file under folder whose name ends in suffix (links are not followed): the temporaries a
/// killed run left behind. Returns how many were removed.
int RemoveLeftovers(const std::string& folder, const std::string& suffix);

/// The install root for a run started in currentDir by the program at selfPath: the current folder when it looks
/// like one (it holds "UpdateServer.txt", "UpdateServerList.txt" or "Binaries"), else the program's own folder when
/// that does (a menu entry without a working folder), else the current folder.
std::string InstallRootFor(const std::string& currentDir, const std::string& selfPath);

/// The path of a temporary sibling of a file (same folder, so a rename replaces the file atomically).
std::string TemporaryFor(const std::string& path, const char* suffix);
} // namespace PatchPaths
} // namespace hl
