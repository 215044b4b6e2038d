#include "app/window/CMemoryResourceStreams.h"

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreString.h>

bool CMemoryResourceStreams::WantsMemory(const Ogre::String& name)
{
    return Ogre::StringUtil::endsWith(name, ".skeleton") || Ogre::StringUtil::endsWith(name, ".mesh");
}

void CMemoryResourceStreams::resourceStreamOpened(const Ogre::String& name, const Ogre::String& /*group*/,
                                                  Ogre::Resource* /*resource*/, Ogre::DataStreamPtr& dataStream)
{
    if (!dataStream || !WantsMemory(name) || dataStream->size() == 0 || dataStream->size() > kMaxBytes)
        return;
    // Reads the rest of the stream and closes it; the memory stream keeps the file's name for messages.
    dataStream = std::make_shared<Ogre::MemoryDataStream>(name, dataStream, true, true);
}
