/*
 * Builds an engine root without a render system in dependency order: the log manager, then the
 * root, then the in-memory hardware buffer manager.
 */
#include "testsupport/OgreTestRoot.h"

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>

namespace hltest
{
OgreTestRoot::OgreTestRoot(const std::string& logName, const std::string& pluginsFile, bool initialiseMaterials)
    : logs_(std::make_unique<Ogre::LogManager>())
{
    // Arguments: default log, no debugger output, no file output. It is made before the root, so
    // the root's startup messages already go to it.
    logs_->createLog(logName, true, false, true);
    root_ = std::make_unique<Ogre::Root>(pluginsFile, "", "");
    buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    // Root::initialise does this with a render system.
    if (initialiseMaterials)
        Ogre::MaterialManager::getSingleton().initialise();
}

OgreTestRoot::~OgreTestRoot()
{
    root_.reset();
    buffers_.reset();
    logs_.reset();
}
} // namespace hltest
