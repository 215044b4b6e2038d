#pragma once

// The engine's headers are not self-contained one by one; the umbrella header is (and is precompiled).
#include <Ogre.h>

// Symbols the client and the engine's plug-in loader reach by name.
#if defined(__GNUC__)
#define _QuorParticleExport __attribute__((visibility("default")))
#else
#define _QuorParticleExport
#endif

namespace Quor
{
class QuorParticleSystem;
class QuorParticleEffectManager;
class QuorParticleEffectParameters;
class QuorParticleEffect;
class QuorParticleEffectFactory;
class QuorParticleEffectFlySoap;
class ParticleSoapEffect;
class QuorUniversalAreaEmitter;
class QuorUniversalSpaceEmitter;
class QuorCompositiveAffector;

/// The built-in effect a request asks for. Requests carry it as a number from outside, so every int is a
/// value of the type (an out-of-range one is then refused, not undefined).
enum EffectTemplate : int
{
    DrinkingBead = 0,
    EattingGranule = 1,
    ShakeHair = 2,
    NoEffect = 3,
    Bath = 4,
    Aureola = 5,
    FlashStar = 6
};

/// Whether a request makes the template's built-in effect or a plain effect the caller loads itself.
enum EffectType : int
{
    BuiltIn = 0,
    Plain = 1
};
} // namespace Quor
