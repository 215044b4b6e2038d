#pragma once

#include "particlefx/QuorParticlePrerequisites.h"

#include <OgreParticleEmitter.h>
#include <OgreStringInterface.h>

namespace Quor
{
/// An emitter over a box around its position that adds one particle per update while enabled, whatever
/// its emission rate, so a system fills up to its quota frame by frame.
class _QuorParticleExport QuorUniversalAreaEmitter : public Ogre::ParticleEmitter
{
public:
    class _QuorParticleExport CmdWidth : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& val) override;
    };
    class _QuorParticleExport CmdHeight : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& val) override;
    };
    class _QuorParticleExport CmdDepth : public Ogre::ParamCommand
    {
    public:
        Ogre::String doGet(const void* target) const override;
        void doSet(void* target, const Ogre::String& val) override;
    };

    explicit QuorUniversalAreaEmitter(Ogre::ParticleSystem* psys);
    ~QuorUniversalAreaEmitter() override = default;

    unsigned short _getEmissionCount(Ogre::Real timeElapsed) override;
    void setDirection(const Ogre::Vector3& direction) override;

    void setSize(const Ogre::Vector3& size);
    void setSize(float x, float y, float z);
    void setWidth(float width);
    void setHeight(float height);
    void setDepth(float depth);
    float getWidth() const { return mSize.x; }
    float getHeight() const { return mSize.y; }
    float getDepth() const { return mSize.z; }

    const Ogre::Vector3& getXRange() const { return mXRange; }
    const Ogre::Vector3& getYRange() const { return mYRange; }
    const Ogre::Vector3& getZRange() const { return mZRange; }

    unsigned short getInstantEmittedNumber() const { return mInstantEmittedNumber; }
    void setInstantEmittedNumber(int number) { mInstantEmittedNumber = static_cast<unsigned short>(number); }

protected:
    unsigned short genConstantEmissionCount(Ogre::Real timeElapsed) override;
    void genAreaAxes();
    /// Sets the defaults and, for the first emitter of the type, the parameter dictionary; true then.
    bool initDefaults(const Ogre::String& type);

    Ogre::Vector3 mSize;
    Ogre::Vector3 mXRange;
    Ogre::Vector3 mYRange;
    Ogre::Vector3 mZRange;
    unsigned short mInstantEmittedNumber;

    static CmdWidth msWidthCmd;
    static CmdHeight msHeightCmd;
    static CmdDepth msDepthCmd;
};
} // namespace Quor
