/*
 * Appends the line's two endpoints to the kept points and, when a drawing object is set, rebuilds
 * it from scratch as one line list of every kept pair.
 */
#include "presentation/ik/IKSolver.h"

#include <OGRE/OgreManualObject.h>

namespace Ossel
{
void IKSolver::AddDebugLine(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    mDebugPoints.push_back(from);
    mDebugPoints.push_back(to);
    if (!mDebugObject)
        return;
    mDebugObject->clear();
    mDebugObject->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
    for (const Ogre::Vector3& p : mDebugPoints)
        mDebugObject->position(p);
    mDebugObject->end();
}
} // namespace Ossel
