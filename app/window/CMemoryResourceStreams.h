#pragma once
#include <OGRE/OgreResourceGroupManager.h>

/// Hands the engine's mesh and skeleton readers the whole file in memory rather than the file itself.
///
/// The readers take a file apart in thousands of small reads and seeks, and each seek on a file stream drops its
/// buffer: the pet's skeleton (hundreds of animation tracks) took most of the scene's set-up that way. Read once
/// into memory, the same bytes are parsed in a fraction of the time.
/// Other resources keep their own streams.
class CMemoryResourceStreams : public Ogre::ResourceLoadingListener
{
public:
    /// Files above this size keep their file stream (a mesh or skeleton is far smaller).
    static constexpr std::size_t kMaxBytes = 64u << 20;

    /// True for the resources whose readers seek through the file: meshes and skeletons.
    static bool WantsMemory(const Ogre::String& name);

    void resourceStreamOpened(const Ogre::String& name, const Ogre::String& group, Ogre::Resource* resource,
                              Ogre::DataStreamPtr& dataStream) override;
};
