#pragma once

#include "content/MotionChannel.h"

// Reusable gestures of the husky, layered by the animation table. `side` is 'L' or 'R' (the
// dog's left is -X); yaw and roll flip sign with the side. Times are fractions 0..1 of the
// animation.
namespace gestures
{
motion::Channels Breathe(float amp = 1.5f, float freq = 1);
motion::Channels TailWag(float amp, float freq);
motion::Channels EarTwitch(char side, float from, float to);
motion::Channels EarsBack(float from, float to);
motion::Channels Walk(float amp, float steps);
motion::Channels Gallop(float amp, float strides);
motion::Channels HeadShake(float from, float to, float freq = 7);
motion::Channels BodyShake(float from, float to);
motion::Channels Sneeze(float at);
motion::Channels Howl(float from, float to);
motion::Channels Bark(float from, float to, float barks);
motion::Channels Lick(float from, float to, float lap = 8);
motion::Channels RaisePaw(char side, float from, float to, float height = 1);
motion::Channels WavePaw(char side, float from, float to);
motion::Channels LiftHind(char side, float from, float to);
motion::Channels ScratchEar(char side, float from, float to);
motion::Channels TiltHead(char side, float from, float to, float amp = 22);
motion::Channels TurnHead(float yaw, float from, float to);
motion::Channels LowHead(float from, float to);
motion::Channels Chew(float from, float to, float freq);
motion::Channels Jump(float height, float forward, float from, float to);
motion::Channels Squat(float from, float to);
motion::Channels Shiver(float amp);
motion::Channels Duck(float from, float to);
} // namespace gestures
