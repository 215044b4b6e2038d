/*
 * Holds one bone chain's length. SetPreset looks the length up in a fixed table of ten presets.
 * SetManual then walks that many bones up from the end bone, switching manual control on or off.
 */
#include "presentation/ik/BoneChain.h"

#include <OGRE/OgreBone.h>

namespace Ossel
{
BoneChain::BoneChain(Ogre::Bone* endBone)
    : mEndBone(endBone), mPresetTable{{0, 3}, {1, 4}, {2, 5}, {3, 3}, {4, 2}, {5, 2}, {6, 4}, {7, 2}, {8, 2}, {9, 2}}
{
}

void BoneChain::SetPreset(unsigned preset)
{
    // Preset 10, which ChainController passes for a negative preset, lands here and becomes preset
    // 0 with length 3.
    if (preset > 9)
        preset = 0;
    mPreset = static_cast<int>(preset);
    auto row = mPresetTable.find(mPreset);
    mLength = row != mPresetTable.end() ? row->second : 3;
}

void BoneChain::SetManual(bool manual)
{
    Ogre::Bone* bone = mEndBone;
    for (int i = 0; bone && i < mLength; ++i)
    {
        bone->setManuallyControlled(manual);
        // At the root the walk stays on the root bone.
        if (auto* parent = static_cast<Ogre::Bone*>(bone->getParent()))
            bone = parent;
    }
}
} // namespace Ossel
