#pragma once

#include <map>

namespace Ogre
{
class Bone;
}

namespace Ossel
{
/// A run of bones that ends in one bone and goes up through its parents; its length comes from a preset.
class BoneChain
{
public:
    explicit BoneChain(Ogre::Bone* endBone);

    /// Presets 0 to 9 take their length from the preset table; any other value falls back to preset 0.
    void SetPreset(unsigned preset);
    /// A chain described by a chain file has the length the file gives it.
    void SetLength(int length) { mLength = length; }
    /// Hands the chain's bones to manual control (on) or back to the animation (off).
    void SetManual(bool manual);

    Ogre::Bone* EndBone() const { return mEndBone; }
    int Length() const { return mLength; }
    int Preset() const { return mPreset; }

private:
    Ogre::Bone* mEndBone;
    int mLength = 4;
    int mPreset = 0;
    std::map<int, int> mPresetTable;
};
} // namespace Ossel
