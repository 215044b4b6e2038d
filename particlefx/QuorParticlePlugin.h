#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgrePlugin.h>

namespace Quor
{
/// The engine plug-in face of the library: installing it makes the foam emitter and affector types known,
/// uninstalling makes them unknown again.
class QuorParticlePlugin : public Ogre::Plugin
{
public:
    const Ogre::String& getName() const override;
    void install() override;
    void initialise() override {}
    void shutdown() override {}
    void uninstall() override;
};
} // namespace Quor
