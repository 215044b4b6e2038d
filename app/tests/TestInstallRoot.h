#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace hltest
{
/// Lays out an install root for the 3D application: Binaries with plugins.cfg (these plug-ins), an empty
/// ogre.cfg and resources.cfg pointing at ../Content, and Content with a box-shaped pet skinned to a
/// skeleton with the animation "c_Stand", a shadow and a bowl, written by the engine's own serializers.
/// No engine root may exist while it runs.
void WriteTestInstallRoot(const std::filesystem::path& root, const std::vector<std::string>& plugins);
/// Rewrites Binaries/plugins.cfg.
void WriteTestPlugins(const std::filesystem::path& root, const std::vector<std::string>& plugins);
} // namespace hltest
