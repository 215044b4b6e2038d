#include "app/window/CMemoryResourceStreams.h"

#include "particlefx/QuorParticleScriptGuard.h"

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreScriptCompiler.h>
#include <OGRE/OgreString.h>

bool CMemoryResourceStreams::WantsMemory(const Ogre::String& name)
{
    return Ogre::StringUtil::endsWith(name, ".skeleton") || Ogre::StringUtil::endsWith(name, ".mesh");
}

bool CMemoryResourceStreams::IsScript(const Ogre::String& name)
{
    const Ogre::ScriptCompilerManager* compilers = Ogre::ScriptCompilerManager::getSingletonPtr();
    if (compilers == nullptr)
        return false;
    for (const Ogre::String& pattern : compilers->getScriptPatterns())
        if (Ogre::StringUtil::match(name, pattern, false))
            return true;
    return false;
}

void CMemoryResourceStreams::resourceStreamOpened(const Ogre::String& name, const Ogre::String& /*group*/,
                                                  Ogre::Resource* /*resource*/, Ogre::DataStreamPtr& dataStream)
{
    if (dataStream && IsScript(name))
    {
        Quor::QuorParticleScriptGuard::endLine(dataStream);
        return;
    }
    if (!dataStream || !WantsMemory(name) || dataStream->size() == 0 || dataStream->size() > kMaxBytes)
        return;
    // Reads the rest of the stream and closes it; the memory stream keeps the file's name for messages.
    dataStream = std::make_shared<Ogre::MemoryDataStream>(name, dataStream, true, true);
}
