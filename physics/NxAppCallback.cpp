/*
 * Raises the ball or disk flag when either actor in a reported contact has that name; a flag stays
 * set until SetBallContact or SetDiskContact clears it, and the events mask is ignored.
 */
#include "physics/NxAppCallback.h"

#include "physics/layer/PxActor.h"

void NxAppCallback::onContactNotify(PxContactPair& pair, unsigned /*events*/)
{
    for (PxActor* actor : pair.actors)
    {
        if (!actor)
            continue;
        if (actor->getName() == kBallActor)
            ballContact_ = true;
        if (actor->getName() == kDiskActor)
            diskContact_ = true;
    }
}
