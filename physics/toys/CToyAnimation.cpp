/*
 * Wraps a CAnimationBlender for one toy entity behind a started_ flag. Start checks every listed
 * animation before it initializes the blender, and Blend and AddTime do nothing before a
 * successful Start or after Clear. Blend also ignores names the entity lacks.
 */
#include "physics/toys/CToyAnimation.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

bool CToyAnimation::Start(Ogre::Entity* entity, const std::string& first, std::initializer_list<const char*> all)
{
    started_ = false;
    // An entity with no animation states at all is refused before any name is looked up.
    if (!entity || !entity->getAllAnimationStates())
        return false;
    for (const char* animation : all)
        if (!entity->hasAnimationState(animation))
            return false;
    // first is checked on its own because it need not appear in all.
    if (!entity->hasAnimationState(first))
        return false;
    blender_.Init(entity, first);
    started_ = true;
    return true;
}

void CToyAnimation::Blend(const std::string& animation, float time, bool loop, bool replay)
{
    Blend(animation, CAnimationBlender::BlendHoldSource, time, loop, replay);
}

void CToyAnimation::Blend(const std::string& animation, int transition, float time, bool loop, bool replay)
{
    // Names the entity lacks are skipped instead of being passed to the blender.
    if (started_ && blender_.GetEntity()->hasAnimationState(animation))
        blender_.Blend(animation, transition, time, loop, replay);
}

void CToyAnimation::AddTime(float dt)
{
    if (started_)
        blender_.AddTime(dt);
}

void CToyAnimation::Clear()
{
    started_ = false;
}

Ogre::Entity* CToyAnimation::FirstEntity(Ogre::SceneNode* node)
{
    if (!node)
        return nullptr;
    // Attached objects that are not entities are skipped.
    for (unsigned short i = 0; i < node->numAttachedObjects(); ++i)
        if (auto* entity = dynamic_cast<Ogre::Entity*>(node->getAttachedObject(i)))
            return entity;
    return nullptr;
}
