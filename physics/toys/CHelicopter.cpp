#include "physics/toys/CHelicopter.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "physics/toys/CToySystem.h"

#include <OgreSceneNode.h>

CHelicopter::CHelicopter(CToySystem& owner_) : CCar(owner_, "helicopter", "helicopter_ent") {}

void CHelicopter::PlaceNode()
{
    ToyPos = Ogre::Vector3(-2.0f, 3.0f, -1.0f);
}

bool CHelicopter::OnStarted()
{
    // "_start" may have chosen where the helicopter hovers.
    carNode->setPosition(ToyPos);
    if (animation_.Start(entity, "Play", {"Play"}))
        return true;
    owner.Bus().Post(Msg::ConsoleLine, "%s%s", "helicopter: its mesh has no animation \"Play\"", "light red");
    return false;
}

// The rotor turns in every stage; the driving is the car's.
bool CHelicopter::SelectStep(float dt)
{
    animation_.AddTime(dt);
    return CCar::SelectStep(dt);
}

bool CHelicopter::PursuitStep(float dt)
{
    animation_.AddTime(dt);
    return CCar::PursuitStep(dt);
}

bool CHelicopter::TiredStep(float dt)
{
    animation_.AddTime(dt);
    return CCar::TiredStep(dt);
}

void CHelicopter::Stop()
{
    animation_.Clear(); // the entity goes with the car's stop
    CCar::Stop();
}
