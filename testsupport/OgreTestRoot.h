#pragma once
#include <memory>
#include <string>

namespace Ogre
{
class DefaultHardwareBufferManager;
class LogManager;
class Root;
} // namespace Ogre

namespace hltest
{
/// An engine root without a render system, for logic that needs meshes, skeletons, materials and scenes but
/// no pixels: a log that writes no file and prints nothing, the root, hardware buffers kept in memory and the
/// material manager ready. Torn down in the order the engine needs: root, buffers, log.
class OgreTestRoot
{
public:
    /// The log's name shows which test made it when the engine reports through it.
    /// Without initialiseMaterials the material manager is left for a later Root::initialise to set up.
    explicit OgreTestRoot(const std::string& logName = "hl-test.log", const std::string& pluginsFile = "",
                          bool initialiseMaterials = true);
    ~OgreTestRoot();
    OgreTestRoot(const OgreTestRoot&) = delete;
    OgreTestRoot& operator=(const OgreTestRoot&) = delete;

    Ogre::Root& Root() const { return *root_; }
    Ogre::LogManager& Logs() const { return *logs_; }

private:
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
};
} // namespace hltest
