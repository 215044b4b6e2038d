#pragma once
#include "presentation/CAnimationBlender.h"

#include <initializer_list>
#include <string>

namespace Ogre
{
class Entity;
class SceneNode;
} // namespace Ogre

/// A toy's own animations on its entity. It starts only on an entity that has every animation the toy
/// plays, so a toy with a wrong or missing mesh is refused at its start instead of failing mid-game; until
/// it has started, blending and advancing do nothing.
class CToyAnimation
{
public:
    /// Starts on the entity with the first animation; false (and nothing started) when the entity is
    /// null or lacks one of the animations.
    bool Start(Ogre::Entity* entity, const std::string& first, std::initializer_list<const char*> all);
    /// Mode 4 (the source holds its pose while the target fades in).
    void Blend(const std::string& animation, float time, bool loop, bool replay);
    void Blend(const std::string& animation, int transition, float time, bool loop, bool replay);
    void AddTime(float dt);
    /// Forgets the entity (it is about to be destroyed).
    void Clear();

    bool IsStarted() const { return started_; }
    std::string GetAnimationName() const { return started_ ? blender_.GetAnimationName() : std::string(); }
    const CAnimationBlender& Blender() const { return blender_; }

    /// The first entity attached to the node, or null.
    static Ogre::Entity* FirstEntity(Ogre::SceneNode* node);

private:
    CAnimationBlender blender_;
    bool started_ = false;
};
