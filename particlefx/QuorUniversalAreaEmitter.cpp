/*
 * Implements a box emitter that returns one particle per update while enabled. Its size setters
 * and setDirection rebuild three half-extent vectors from direction, up and size, exposed through
 * getXRange and the others. The width, height and depth script parameters reach those setters
 * through the command objects that initDefaults registers. The emission count keeps the engine's
 * duration, repeat-delay and start-time countdowns but ignores the rate.
 */
#include "particlefx/QuorUniversalAreaEmitter.h"

#include <OgreStringConverter.h>

#include <cmath>

namespace Quor
{
QuorUniversalAreaEmitter::CmdWidth QuorUniversalAreaEmitter::msWidthCmd;
QuorUniversalAreaEmitter::CmdHeight QuorUniversalAreaEmitter::msHeightCmd;
QuorUniversalAreaEmitter::CmdDepth QuorUniversalAreaEmitter::msDepthCmd;

// The range vectors get values only when genAreaAxes runs, from initDefaults or a setter.
QuorUniversalAreaEmitter::QuorUniversalAreaEmitter(Ogre::ParticleSystem* psys)
    : Ogre::ParticleEmitter(psys), mSize(100, 100, 100), mInstantEmittedNumber(0)
{
}

bool QuorUniversalAreaEmitter::initDefaults(const Ogre::String& type)
{
    // Direction and up are set directly rather than through setDirection, so setSize must follow
    // them to build the axes.
    mDirection = Ogre::Vector3::UNIT_Z;
    mUp = Ogre::Vector3::UNIT_Y;
    setSize(100, 100, 100);
    mType = type;
    mInstantEmittedNumber = 0;

    // createParamDictionary is false when this type's dictionary already exists; then nothing is
    // added again and false is returned.
    if (!createParamDictionary(type + "Emitter"))
        return false;
    addBaseParameters();
    Ogre::ParamDictionary* dict = getParamDictionary();
    dict->addParameter(Ogre::ParameterDef("width", "Width of the shape in world coordinates.", Ogre::PT_REAL),
                       &msWidthCmd);
    dict->addParameter(Ogre::ParameterDef("height", "Height of the shape in world coordinates.", Ogre::PT_REAL),
                       &msHeightCmd);
    dict->addParameter(Ogre::ParameterDef("depth", "Depth of the shape in world coordinates.", Ogre::PT_REAL),
                       &msDepthCmd);
    return true;
}

unsigned short QuorUniversalAreaEmitter::_getEmissionCount(Ogre::Real timeElapsed)
{
    return genConstantEmissionCount(timeElapsed);
}

unsigned short QuorUniversalAreaEmitter::genConstantEmissionCount(Ogre::Real timeElapsed)
{
    if (mEnabled)
    {
        // The remainder is kept as the engine keeps it, but the count is one per update by design.
        mRemainder += mEmissionRate * timeElapsed;
        // Only the fraction is kept. A rate of 30 over 0.05 s adds 1.5 and leaves 0.5, and the
        // whole particle is dropped.
        mRemainder -= std::floor(mRemainder);
        // A zero maximum duration emits without end. Otherwise the emitter turns itself off once
        // the duration runs out, but it still returns one for this update.
        if (mDurationMax != 0)
        {
            mDurationRemain -= timeElapsed;
            if (mDurationRemain <= 0)
                setEnabled(false);
        }
        return 1;
    }
    // While disabled, the repeat delay and the start time both count down, and either can enable
    // the emitter; its particle comes on the next update.
    if (mRepeatDelayMax != 0)
    {
        mRepeatDelayRemain -= timeElapsed;
        if (mRepeatDelayRemain <= 0)
            setEnabled(true);
    }
    if (mStartTime != 0)
    {
        mStartTime -= timeElapsed;
        if (mStartTime <= 0)
        {
            setEnabled(true);
            // Clearing the start time keeps it from enabling the emitter again after a later stop.
            mStartTime = 0;
        }
    }
    return 0;
}

void QuorUniversalAreaEmitter::setDirection(const Ogre::Vector3& direction)
{
    Ogre::ParticleEmitter::setDirection(direction);
    genAreaAxes();
}

void QuorUniversalAreaEmitter::setSize(const Ogre::Vector3& size)
{
    mSize = size;
    genAreaAxes();
}

void QuorUniversalAreaEmitter::setSize(float x, float y, float z)
{
    setSize(Ogre::Vector3(x, y, z));
}

void QuorUniversalAreaEmitter::setWidth(float width)
{
    mSize.x = width;
    genAreaAxes();
}

void QuorUniversalAreaEmitter::setHeight(float height)
{
    mSize.y = height;
    genAreaAxes();
}

void QuorUniversalAreaEmitter::setDepth(float depth)
{
    mSize.z = depth;
    genAreaAxes();
}

void QuorUniversalAreaEmitter::genAreaAxes()
{
    // With direction UNIT_Z and up UNIT_Y, left is UNIT_X, so a 100-unit box gives ranges 50 long
    // along x, y and z.
    Ogre::Vector3 left = mUp.crossProduct(mDirection);
    mXRange = left * (mSize.x * 0.5f);
    mYRange = mUp * (mSize.y * 0.5f);
    mZRange = mDirection * (mSize.z * 0.5f);
}

Ogre::String QuorUniversalAreaEmitter::CmdWidth::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(static_cast<const QuorUniversalAreaEmitter*>(target)->getWidth());
}

void QuorUniversalAreaEmitter::CmdWidth::doSet(void* target, const Ogre::String& val)
{
    // parseReal reads text that is not a number as zero, which then becomes the width.
    static_cast<QuorUniversalAreaEmitter*>(target)->setWidth(Ogre::StringConverter::parseReal(val));
}

Ogre::String QuorUniversalAreaEmitter::CmdHeight::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(static_cast<const QuorUniversalAreaEmitter*>(target)->getHeight());
}

void QuorUniversalAreaEmitter::CmdHeight::doSet(void* target, const Ogre::String& val)
{
    static_cast<QuorUniversalAreaEmitter*>(target)->setHeight(Ogre::StringConverter::parseReal(val));
}

Ogre::String QuorUniversalAreaEmitter::CmdDepth::doGet(const void* target) const
{
    return Ogre::StringConverter::toString(static_cast<const QuorUniversalAreaEmitter*>(target)->getDepth());
}

void QuorUniversalAreaEmitter::CmdDepth::doSet(void* target, const Ogre::String& val)
{
    static_cast<QuorUniversalAreaEmitter*>(target)->setDepth(Ogre::StringConverter::parseReal(val));
}
} // namespace Quor
