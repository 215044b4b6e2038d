#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreFrameListener.h>
#include <OgreVector.h>

namespace Quor
{
/// Foam flakes (big, middle-sized and small) that stream out along a touch: the touch's strength sets
/// speed and amount; when the touch ends the foam vanishes. Destroys its systems and node.
class _QuorParticleExport QuorEffluxFoamParticleSystem
{
public:
    explicit QuorEffluxFoamParticleSystem(Ogre::SceneManager* sceneManager);
    ~QuorEffluxFoamParticleSystem();
    QuorEffluxFoamParticleSystem(const QuorEffluxFoamParticleSystem&) = delete;
    QuorEffluxFoamParticleSystem& operator=(const QuorEffluxFoamParticleSystem&) = delete;

    void createFoamParticleSystem();
    void update(const Ogre::FrameEvent& evt, Ogre::Vector3 position, const Ogre::Vector3& direction,
                const float& strength);
    /// false stops the emission; true changes nothing (the next touched update sets the rates).
    void setEnable(bool enable);
    void setVisible(bool visible) { mVisible = visible; }
    void setIsTouched(bool touched) { mTouched = touched; }
    bool getIsTouched() const { return mTouched; }
    Ogre::SceneNode* getParticleSystemSceneNode() const { return mNode; }

    enum Size
    {
        Big = 0,
        Middle = 1,
        Small = 2
    };
    Ogre::ParticleSystem* getSystem(Size size) const { return mSystems[size]; }
    Ogre::ParticleEmitter* getEmitter(Size size) const { return mEmitters[size]; }
    Ogre::ParticleAffector* getLinearForce(Size size) const { return mLinearForces[size]; }

    static const char* const kNodeName;

private:
    void makeSystem(int index);
    void showSystems(bool visible);

    Ogre::SceneManager* mSceneManager;
    Ogre::SceneNode* mNode = nullptr;
    Ogre::ParticleSystem* mSystems[3] = {};
    Ogre::ParticleEmitter* mEmitters[3] = {};
    Ogre::ParticleAffector* mLinearForces[3] = {};
    Ogre::ParticleAffector* mColourFaders[3] = {};
    Ogre::ParticleAffector* mRotators[3] = {};
    Ogre::ParticleAffector* mScalers[3] = {};
    bool mTouched = false;
    bool mVisible = false;
};
} // namespace Quor
