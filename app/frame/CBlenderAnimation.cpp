/*
 * Passes each frame's elapsed time on to the referenced animation blender.
 */
#include "app/frame/CBlenderAnimation.h"

#include "presentation/CAnimationBlender.h"

void CBlenderAnimation::AddTime(float dt)
{
    blender_.AddTime(dt);
}
