/*
 * Builds every husky animation into a skeleton from two static tables: named postures, which are
 * fixed offsets from the binding pose, and motions, each pairing a start and end posture with
 * layered gesture channels. Build walks the motion table and samples each motion at evenly spaced
 * points. Sample blends the posture poses with an eased factor and then adds each channel's value.
 * The sampled Euler angles and moves become rotation and translation keys on one track per bone.
 * Names and PostureOf read the same table, so their order and answers always match what Build
 * creates.
 */
#include "content/HuskyMotions.h"

#include "content/HuskyGestures.h"
#include "content/HuskyRig.h"
#include "content/MotionChannel.h"

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>

#include <cmath>
#include <map>
#include <stdexcept>

using Ogre::Vector3;

namespace
{

using namespace motion;
using namespace gestures;

// A posture: fixed offsets from the binding pose (degrees for rotations, units for moves).
using Posture = std::vector<std::tuple<const char*, Comp, float>>;

// The posture table is built once on first call and shared by PoseOf. "stand" is empty, so it is
// the binding pose itself. A bone may appear more than once with different components, such as a
// thigh's RX and RZ; repeated bone and component pairs would add up, because PoseOf sums with +=.
const std::map<std::string, Posture>& Postures()
{
    static const std::map<std::string, Posture> postures = {
        {"stand", {}},
        {"sit",
         {{"Bip02", TY, -0.25f},
          {"Bip02", TZ, 0.04f},
          {"Bip02 Pelvis", RX, 45},
          {"Bip02 L Clavicle", RX, -45},
          {"Bip02 R Clavicle", RX, -45},
          {"Bip02 Neck", RX, -25},
          {"Bip02 Head", RX, -17},
          {"Bip02 L Thigh", RX, 22},
          {"Bip02 R Thigh", RX, 22},
          {"Bip02 L Calf", RX, -110},
          {"Bip02 R Calf", RX, -110},
          {"Bip02 L Foot", RX, 45},
          {"Bip02 R Foot", RX, 45},
          {"Bip02 L Thigh", RZ, -8},
          {"Bip02 R Thigh", RZ, 8},
          {"Bip02 Tail", RX, -75},
          {"Bip02 Tail1", RX, -30}}},
        {"grovel",
         {{"Bip02", TY, -0.235f},
          {"Bip02 L UpperArm", RX, 55},
          {"Bip02 R UpperArm", RX, 55},
          {"Bip02 L Forearm", RX, 35},
          {"Bip02 R Forearm", RX, 35},
          {"Bip02 L Hand", RX, -90},
          {"Bip02 R Hand", RX, -90},
          {"Bip02 L Thigh", RX, 65},
          {"Bip02 R Thigh", RX, 65},
          {"Bip02 L Calf", RX, -125},
          {"Bip02 R Calf", RX, -125},
          {"Bip02 L Foot", RX, 60},
          {"Bip02 R Foot", RX, 60},
          {"Bip02 L Thigh", RZ, -12},
          {"Bip02 R Thigh", RZ, 12},
          {"Bip02 Neck", RX, 8},
          {"Bip02 Head", RX, -8},
          {"Bip02 Tail", RX, -45},
          {"Bip02 Tail1", RX, -25}}},
        {"side",
         {{"Bip02", RZ, 90},
          {"Bip02", TX, 0.40f},
          {"Bip02", TY, 0.115f},
          {"Bip02 L UpperArm", RX, 30},
          {"Bip02 R UpperArm", RX, 30},
          {"Bip02 L Thigh", RX, 20},
          {"Bip02 R Thigh", RX, 20},
          {"Bip02 Neck", RX, -10},
          {"Bip02 Tail", RX, -40}}},
        {"supine",
         {{"Bip02", RZ, 180},
          {"Bip02", TY, 0.53f},
          {"Bip02 L UpperArm", RX, 45},
          {"Bip02 R UpperArm", RX, 45},
          {"Bip02 L Forearm", RX, -75},
          {"Bip02 R Forearm", RX, -75},
          {"Bip02 L UpperArm", RZ, -15},
          {"Bip02 R UpperArm", RZ, 15},
          {"Bip02 L Thigh", RX, 35},
          {"Bip02 R Thigh", RX, 35},
          {"Bip02 L Calf", RX, -50},
          {"Bip02 R Calf", RX, -50},
          {"Bip02 L Thigh", RZ, -18},
          {"Bip02 R Thigh", RZ, 18},
          {"Bip02 Neck", RX, -50},
          {"Bip02 Head", RX, -15},
          {"Bip02 Head", RY, -25},
          {"Bip02 Tail", RX, -60},
          {"Bip02 Tail1", RX, -30}}},
    };
    return postures;
}

// ---- The table of animations.

struct Motion
{
    // Becomes the animation's name in the skeleton and is what Names lists and PostureOf matches;
    // PostureOf returns the first match.
    const char* name;
    // Seconds of animation; Build places keys at u * length and derives the key count from it.
    float length;
    // A key of Postures(); PoseOf uses at(), so an unknown name throws std::out_of_range while
    // sampling.
    const char* from;
    const char* to;  // differs from `from` only for the transitions
    // When set, the blend passes through this posture at u = 0.5, as grovel and supine do through
    // "side".
    const char* via; // an optional posture half way
    // Added on top of the posture blend at every sample; the transitions leave it empty, so they
    // are pure pose-to-pose blends.
    Channels channels;
};

// Each entry is {name, length, from, to, via, channels}. Cycles and gestures keep from equal to
// to, so their base pose stays fixed and only the channels move. Gestures are layered with +.
// Build emits the motions in this order.
const std::vector<Motion>& Motions()
{
    static const std::vector<Motion> m = {
        // Postures and their idles.
        {"c_Stand", 2.0f, "stand", "stand", nullptr, Breathe(1.5f, 2) + TailWag(8, 2)},
        {"c_Sit", 2.0f, "sit", "sit", nullptr, Breathe(1.5f, 2) + TailWag(5, 1)},
        {"c_Grovel", 3.0f, "grovel", "grovel", nullptr, Breathe(1.2f, 2) + TurnHead(-12, 0.3f, 0.8f)},
        {"c_Supine", 2.0f, "supine", "supine", nullptr,
         Breathe() + Channels{W("Bip02 L Forearm", RX, 15, 2), W("Bip02 R Forearm", RX, 15, 2, 0.5f),
                              W("Bip02 L Calf", RX, 12, 2, 0.25f), W("Bip02 R Calf", RX, 12, 2, 0.75f),
                              W("Bip02 Spine1", RZ, 6, 1), W("Bip02 Pelvis", RZ, -6, 1)}},
        // Transitions between postures.
        {"t_Stand_Sit", 0.8f, "stand", "sit", nullptr, {}},
        {"t_Sit_Stand", 0.7f, "sit", "stand", nullptr, {}},
        {"t_Stand_Grovel", 1.0f, "stand", "grovel", nullptr, {}},
        {"t_Grovel_Stand", 0.9f, "grovel", "stand", nullptr, {}},
        {"t_Sit_Grovel", 0.8f, "sit", "grovel", nullptr, {}},
        {"t_Grovel_Sit", 0.8f, "grovel", "sit", nullptr, {}},
        {"t_Grovel_Supine", 1.2f, "grovel", "supine", "side", {}},
        {"t_Supine_Grovel", 1.2f, "supine", "grovel", "side", {}},
        // Standing.
        {"c_Stand_Walk", 1.0f, "stand", "stand", nullptr, Walk(24, 2)},
        {"c_Stand_Run", 0.5f, "stand", "stand", nullptr, Gallop(42, 1)},
        {"c_Stand_Smell", 2.0f, "stand", "stand", nullptr,
         LowHead(0.05f, 0.95f) +
             Channels{S("Bip02 Ponytail1", RX, 6, 0.1f, 0.9f, 10), S("Bip02 Neck", RY, 15, 0.1f, 0.9f, 2)}},
        {"c_Stand_Eat", 1.0f, "stand", "stand", nullptr,
         Channels{K("Bip02 Neck", RX, -55), K("Bip02 Head", RX, -25), K("Bip02", TZ, -0.2f),
                  W("Bip02 Head", RX, 6, 3)} +
             Chew(0, 1, 6) + TailWag(10, 2)},
        {"c_Stand_Drink", 1.0f, "stand", "stand", nullptr,
         Channels{K("Bip02 Neck", RX, -55), K("Bip02 Head", RX, -25), K("Bip02", TZ, -0.2f),
                  W("Bip02 Head", RX, 4, 5)} +
             Chew(0, 1, 10)},
        {"c_Stand_Screech", 2.0f, "stand", "stand", nullptr, Howl(0.1f, 0.9f)},
        {"c_Stand_Lick_Screen", 2.0f, "stand", "stand", nullptr,
         TurnHead(-55, 0.05f, 0.95f) +
             Channels{H("Bip02 Neck", RX, 15, 0.05f, 0.95f), S("Bone08", RX, -14, 0.1f, 0.9f, 8),
                      S("Bip02 Head", RX, 6, 0.1f, 0.9f, 8)} +
             TailWag(15, 4)},
        {"c_Stand_Shake_Head", 1.2f, "stand", "stand", nullptr, HeadShake(0.1f, 0.9f)},
        {"c_Stand_Scratch", 2.0f, "stand", "stand", nullptr,
         Channels{H("Bip02 L Thigh", RX, 55, 0.05f, 0.95f), H("Bip02 L Thigh", RZ, -25, 0.05f, 0.95f),
                  S("Bip02 L Calf", RX, 25, 0.1f, 0.9f, 12), H("Bip02 Neck", RY, 50, 0.05f, 0.95f),
                  H("Bip02 Spine1", RY, 15, 0.05f, 0.95f)}},
        {"c_Stand_Shake", 1.5f, "stand", "stand", nullptr, BodyShake(0.05f, 0.95f)},
        {"c_Stand_Infolded", 2.0f, "stand", "stand", nullptr,
         Channels{K("Bip02 Tail", RX, -110), K("Bip02", TY, -0.04f), K("Bip02 Neck", RX, -20),
                  K("Bip02 L Thigh", RX, 15), K("Bip02 R Thigh", RX, 15)} +
             EarsBack(-1, 2) + Shiver(2)},
        {"tct_Stand_Scratch_Ear", 2.0f, "stand", "stand", nullptr, ScratchEar('R', 0.05f, 0.95f)},
        {"tct_Stand_Left_Scratch_Ear", 2.0f, "stand", "stand", nullptr, ScratchEar('L', 0.05f, 0.95f)},
        {"tct_Stand_Shake_Tail", 1.5f, "stand", "stand", nullptr,
         TailWag(35, 6) + Channels{W("Bip02 Pelvis", RY, 6, 6), W("Bip02 Head", RZ, 4, 3)}},
        {"tct_Stand_Dispute", 2.0f, "stand", "stand", nullptr,
         Bark(0.05f, 0.95f, 6) +
             Channels{H("Bip02 Pelvis", RX, -8, 0.05f, 0.95f), H("Bip02 Neck", RX, -10, 0.05f, 0.95f),
                      H("Bip02 Tail", RX, 30, 0.05f, 0.95f)} +
             EarsBack(0.05f, 0.95f)},
        {"tct_Stand_Stretch", 2.0f, "stand", "stand", nullptr,
         Channels{H("Bip02 L UpperArm", RX, 60, 0.1f, 0.8f), H("Bip02 R UpperArm", RX, 60, 0.1f, 0.8f),
                  H("Bip02 L Forearm", RX, 15, 0.1f, 0.8f), H("Bip02 R Forearm", RX, 15, 0.1f, 0.8f),
                  H("Bip02 Spine2", RX, -12, 0.1f, 0.8f), H("Bip02 Pelvis", RX, -14, 0.1f, 0.8f),
                  H("Bip02", TY, -0.06f, 0.1f, 0.8f), H("Bip02 Neck", RX, 20, 0.1f, 0.8f),
                  B("Bone08", RX, -25, 0.35f, 0.7f), H("Bip02 Tail", RX, 25, 0.1f, 0.8f)}},
        {"tct_Stand_Bigshit", 3.0f, "stand", "stand", nullptr, Squat(0.05f, 0.9f) + Shiver(1)},
        {"tct_Stand_Smallshit1", 2.5f, "stand", "stand", nullptr, LiftHind('R', 0.05f, 0.9f)},
        {"tct_Stand_Smallshit0", 2.5f, "stand", "stand", nullptr, Squat(0.05f, 0.9f)},
        {"tct_Stand_StandToSmell", 1.5f, "stand", "stand", nullptr,
         LowHead(0.05f, 0.95f) + Channels{S("Bip02 Ponytail1", RX, 5, 0.2f, 0.9f, 8)}},
        {"tct_Sit_Lick_Front_Hand", 2.0f, "sit", "sit", nullptr,
         RaisePaw('L', 0.05f, 0.95f, 0.6f) + Lick(0.1f, 0.9f) + TurnHead(15, 0.1f, 0.9f)},
        {"tct_Grovel_Look", 2.5f, "grovel", "grovel", nullptr,
         TurnHead(-50, 0.1f, 0.5f) + TurnHead(40, 0.55f, 0.9f) + EarTwitch('L', 0.3f, 0.5f)},
        {"tct_Sit_Breah", 2.0f, "sit", "sit", nullptr,
         Channels{H("Bone08", RX, -18, 0.05f, 0.95f), W("Bip02 Spine1", RX, 2.5f, 8), W("Bip02 Head", RX, 2, 8, 0.3f)}},
        // Reactions of the standing dog to clicks on its body.
        {"c_Stand_LeftEar", 1.5f, "stand", "stand", nullptr, EarTwitch('L', 0.05f, 0.6f) + TiltHead('L', 0.05f, 0.9f)},
        {"c_Stand_LeftHead", 1.5f, "stand", "stand", nullptr, TiltHead('L', 0.05f, 0.95f, 28) + TailWag(12, 3)},
        {"c_Stand_RightEar", 1.5f, "stand", "stand", nullptr, EarTwitch('R', 0.05f, 0.6f) + TiltHead('R', 0.05f, 0.9f)},
        {"c_Stand_RightHead", 1.5f, "stand", "stand", nullptr, TiltHead('R', 0.05f, 0.95f, 28) + TailWag(12, 3)},
        {"c_Stand_LowHead_Screech", 2.0f, "stand", "stand", nullptr,
         LowHead(0.05f, 0.95f) + Bark(0.15f, 0.85f, 4) + EarsBack(0.05f, 0.95f)},
        {"c_Stand_LowHead_lick", 2.0f, "stand", "stand", nullptr, Lick(0.05f, 0.95f, 7) + LowHead(0.05f, 0.95f)},
        {"c_Stand_TrunHead_Screech", 2.0f, "stand", "stand", nullptr,
         TurnHead(-50, 0.05f, 0.95f) + Bark(0.2f, 0.8f, 4)},
        {"c_Stand_LeftFrontFoot", 1.5f, "stand", "stand", nullptr, RaisePaw('L', 0.05f, 0.95f)},
        {"c_Stand_RightFrontFoot", 1.5f, "stand", "stand", nullptr, RaisePaw('R', 0.05f, 0.95f)},
        {"c_Stand_LeftBackFoot", 1.5f, "stand", "stand", nullptr,
         LiftHind('L', 0.05f, 0.6f) + Channels{S("Bip02 L Calf", RX, 25, 0.1f, 0.55f, 4)} + TurnHead(40, 0.05f, 0.8f)},
        {"c_Stand_RightBackFoot", 1.5f, "stand", "stand", nullptr,
         LiftHind('R', 0.05f, 0.6f) + Channels{S("Bip02 R Calf", RX, 25, 0.1f, 0.55f, 4)} + TurnHead(-40, 0.05f, 0.8f)},
        {"c_Stand_Tail", 2.0f, "stand", "stand", nullptr,
         Channels{H("Bip02 Neck", RY, -60, 0.05f, 0.95f), H("Bip02 Head", RY, -30, 0.05f, 0.95f),
                  H("Bip02 Spine1", RY, -15, 0.05f, 0.95f), H("Bip02 Spine2", RY, -15, 0.05f, 0.95f),
                  H("Bip02 Tail", RY, -30, 0.05f, 0.95f)} +
             TailWag(15, 4)},
        // Startled: a small hop back with the ears laid flat (the vase breaking beside the pet).
        {"c_Stand_Scared", 1.0f, "stand", "stand", nullptr, Jump(0.12f, -0.15f, 0.05f, 0.5f) + EarsBack(0.05f, 0.95f)},
        {"tct_Stand_Jump", 1.2f, "stand", "stand", nullptr, Jump(0.25f, 0, 0.25f, 0.75f)},
        {"tct_Stand_Handstand", 2.5f, "stand", "stand", nullptr,
         Channels{H("Bip02", RX, -50, 0.1f, 0.85f), H("Bip02", TY, 0.2f, 0.1f, 0.85f),
                  H("Bip02", TZ, -0.1f, 0.1f, 0.85f), H("Bip02 L Clavicle", RX, 50, 0.1f, 0.85f),
                  H("Bip02 R Clavicle", RX, 50, 0.1f, 0.85f), H("Bip02 Neck", RX, 40, 0.1f, 0.85f),
                  H("Bip02 L Thigh", RX, -40, 0.1f, 0.85f), H("Bip02 R Thigh", RX, -40, 0.1f, 0.85f),
                  S("Bip02", RZ, 4, 0.2f, 0.8f, 3)} +
             TailWag(20, 5)},
        {"tct_Stand_TailScreech", 1.6f, "stand", "stand", nullptr,
         Channels{R("Bip02", RY, -360), K("Bip02 Neck", RY, -45), K("Bip02 Spine1", RY, -15)} + Walk(20, 4) +
             Bark(0.1f, 0.9f, 4)},
        // Sitting.
        {"c_Sit_Sneeze1", 1.5f, "sit", "sit", nullptr, Sneeze(0.2f)},
        {"c_Sit_Sneeze2", 2.0f, "sit", "sit", nullptr, Sneeze(0.05f) + Sneeze(0.45f)},
        {"c_Sit_Grimace", 2.0f, "sit", "sit", nullptr,
         TiltHead('R', 0.05f, 0.95f, 25) + EarsBack(0.05f, 0.95f) + Channels{H("Bone08", RX, -10, 0.2f, 0.8f)}},
        {"c_Sit_Ear_Screech", 2.0f, "sit", "sit", nullptr,
         Channels{H("Bip02 L Thigh", RX, 20, 0.05f, 0.95f), H("Bip02 L Thigh", RZ, -25, 0.05f, 0.95f),
                  S("Bip02 L Calf", RX, 30, 0.1f, 0.9f, 10), H("Bip02 Neck", RY, 25, 0.05f, 0.95f),
                  H("Bip02 Head", RZ, -20, 0.05f, 0.95f)} +
             EarTwitch('L', 0.1f, 0.9f)},
        {"tct_Sit_Lick_RightFront_Hand", 2.0f, "sit", "sit", nullptr,
         RaisePaw('R', 0.05f, 0.95f, 0.6f) + Lick(0.1f, 0.9f) + TurnHead(-15, 0.1f, 0.9f)},
        {"tct_Grovel_Flat", 3.0f, "grovel", "grovel", nullptr,
         Channels{H("Bip02 Neck", RX, -30, 0.05f, 0.95f), H("Bip02 Head", RX, -5, 0.05f, 0.95f),
                  H("Bip02", TY, -0.015f, 0.05f, 0.95f), H("Bip02 L Thigh", RZ, -20, 0.05f, 0.95f),
                  H("Bip02 R Thigh", RZ, 20, 0.05f, 0.95f)} +
             EarsBack(0.05f, 0.95f)},
        {"c_Stand_Click_ShakeHead", 1.2f, "stand", "stand", nullptr, HeadShake(0.1f, 0.8f) + Duck(0, 0.2f)},
        {"c_Stand_Click_Sneezea", 1.5f, "stand", "stand", nullptr, Sneeze(0.15f)},
        {"c_Stand_Click_head1", 1.2f, "stand", "stand", nullptr, Duck(0.05f, 0.8f) + TailWag(15, 3)},
        {"c_Stand_Click_head2", 1.5f, "stand", "stand", nullptr,
         TiltHead('L', 0.05f, 0.45f) + TiltHead('R', 0.5f, 0.95f) + TailWag(20, 4)},
        {"c_Stand_Click_LeftFrontFoota", 1.5f, "stand", "stand", nullptr, RaisePaw('L', 0.05f, 0.9f)},
        {"c_Stand_Click_LeftFrontFootb", 1.5f, "stand", "stand", nullptr, WavePaw('L', 0.05f, 0.95f)},
        {"c_Stand_Click_RightFrontFoota", 1.5f, "stand", "stand", nullptr, RaisePaw('R', 0.05f, 0.9f)},
        {"c_Stand_Click_RightFrontFootb", 1.5f, "stand", "stand", nullptr, WavePaw('R', 0.05f, 0.95f)},
        {"c_Sit_Click_LeftEar", 1.5f, "sit", "sit", nullptr, EarTwitch('L', 0.05f, 0.6f) + TiltHead('L', 0.05f, 0.9f)},
        {"c_Sit_Click_RightEar", 1.5f, "sit", "sit", nullptr, EarTwitch('R', 0.05f, 0.6f) + TiltHead('R', 0.05f, 0.9f)},
        {"c_Sit_Click_ShakeHead", 1.2f, "sit", "sit", nullptr, HeadShake(0.1f, 0.85f)},
        {"c_Sit_Click_Sneezea", 1.5f, "sit", "sit", nullptr, Sneeze(0.15f)},
        {"c_Sit_Click_head1", 1.2f, "sit", "sit", nullptr, Duck(0.05f, 0.8f)},
        {"c_Sit_Click_head2", 1.5f, "sit", "sit", nullptr, TiltHead('R', 0.05f, 0.45f) + TiltHead('L', 0.5f, 0.95f)},
        {"c_Sit_Click_LeftFrontFoota", 1.5f, "sit", "sit", nullptr, WavePaw('L', 0.05f, 0.95f)},
        {"c_Sit_Click_RightFrontFoota", 1.5f, "sit", "sit", nullptr, WavePaw('R', 0.05f, 0.95f)},
        // Lying on the belly.
        {"c_Grovel_Sleep", 4.0f, "grovel", "grovel", nullptr,
         Channels{K("Bip02 Neck", RX, -28), K("Bip02 Head", RX, -8), K("Bip02 Head", RZ, 12)} + Breathe(2.5f, 2) +
             EarsBack(-1, 2)},
        {"c_Grovel_Sick", 3.0f, "grovel", "grovel", nullptr,
         Channels{K("Bip02 Neck", RX, -30), K("Bip02 Head", RX, -5)} + EarsBack(-1, 2) + Shiver(2.5f)},
        {"c_Grovel_Sleep_Ear", 4.0f, "grovel", "grovel", nullptr,
         Channels{K("Bip02 Neck", RX, -28), K("Bip02 Head", RX, -8), K("Bip02 Head", RZ, 12)} + Breathe(2.5f, 2) +
             EarTwitch('L', 0.4f, 0.55f)},
        {"c_Grovel_Click_LeftEar", 1.5f, "grovel", "grovel", nullptr,
         EarTwitch('L', 0.05f, 0.6f) + TiltHead('L', 0.05f, 0.9f)},
        {"c_Grovel_Click_RightEar", 1.5f, "grovel", "grovel", nullptr,
         EarTwitch('R', 0.05f, 0.6f) + TiltHead('R', 0.05f, 0.9f)},
        {"c_Grovel_Click_ShakeHead", 1.2f, "grovel", "grovel", nullptr, HeadShake(0.1f, 0.85f)},
        {"c_Grovel_Click_Sneezea", 1.5f, "grovel", "grovel", nullptr, Sneeze(0.15f)},
        {"c_Grovel_Click_head1", 1.2f, "grovel", "grovel", nullptr, Duck(0.05f, 0.8f)},
        {"c_Grovel_Click_LeftFrontFoota", 1.5f, "grovel", "grovel", nullptr,
         Channels{B("Bip02 L UpperArm", RX, 25, 0.1f, 0.9f), B("Bip02 L Forearm", RX, -40, 0.1f, 0.9f)}},
        {"c_Grovel_Click_LeftFrontFootb", 1.5f, "grovel", "grovel", nullptr,
         Channels{S("Bip02 L Forearm", RX, 25, 0.05f, 0.95f, 4), TurnHead(25, 0.1f, 0.9f)[0]}},
        {"c_Grovel_Click_RightFrontFoota", 1.5f, "grovel", "grovel", nullptr,
         Channels{B("Bip02 R UpperArm", RX, 25, 0.1f, 0.9f), B("Bip02 R Forearm", RX, -40, 0.1f, 0.9f)}},
        {"c_Grovel_Click_RightFrontFootb", 1.5f, "grovel", "grovel", nullptr,
         Channels{S("Bip02 R Forearm", RX, 25, 0.05f, 0.95f, 4), TurnHead(-25, 0.1f, 0.9f)[0]}},
        // Tricks and toy games.
        {"c_Stand_Fly", 1.0f, "stand", "stand", nullptr,
         Channels{K("Bip02 L UpperArm", RX, 20), K("Bip02 R UpperArm", RX, 20), W("Bip02 L Forearm", RX, 25, 2),
                  W("Bip02 R Forearm", RX, 25, 2, 0.5f), W("Bip02 L Calf", RX, -25, 2, 0.25f),
                  W("Bip02 R Calf", RX, -25, 2, 0.75f), K("Bip02 Tail", RX, -60), W("Bip02", RZ, 4, 1)} +
             EarsBack(-1, 2)},
        {"c_Stand_DirectJump", 1.0f, "stand", "stand", nullptr, Jump(0.3f, 0.25f, 0.2f, 0.8f)},
        {"c_Stand_Dash", 0.4f, "stand", "stand", nullptr, Gallop(50, 1)},
        {"c_Stand_Rake", 1.0f, "stand", "stand", nullptr,
         Channels{K("Bip02 Pelvis", RX, -10), K("Bip02 Neck", RX, -30), W("Bip02 L UpperArm", RX, 35, 3),
                  W("Bip02 R UpperArm", RX, 35, 3, 0.5f), W("Bip02 L Forearm", RX, -40, 3, 0.25f),
                  W("Bip02 R Forearm", RX, -40, 3, 0.75f)} +
             TailWag(15, 3)},
        {"c_Stand_LeftPat", 1.0f, "stand", "stand", nullptr,
         Channels{B("Bip02 L UpperArm", RX, 80, 0.1f, 0.7f), B("Bip02 L Forearm", RX, -30, 0.1f, 0.7f),
                  B("Bip02 Neck", RX, -20, 0.3f, 0.8f)}},
        {"c_Stand_RightPat", 1.0f, "stand", "stand", nullptr,
         Channels{B("Bip02 R UpperArm", RX, 80, 0.1f, 0.7f), B("Bip02 R Forearm", RX, -30, 0.1f, 0.7f),
                  B("Bip02 Neck", RX, -20, 0.3f, 0.8f)}},
    };
    return m;
}

// Eases 0..1 as 3t² − 2t³, with zero slope at both ends, so a blend starts and stops without a
// jump in speed. For example, t = 0.25 gives 0.0625 × 2.5 = 0.15625, and t = 0.5 gives 0.5.
float SmoothStep(float t)
{
    // Clamping keeps the blend factor inside the two poses even if an input leaves 0..1.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A full pose: per bone, Euler angles (degrees) and a move.
using Pose = std::vector<std::array<float, 6>>;

// Returns one six-slot array per rig bone, indexed like HuskyRig::Bones() and by component,
// holding the posture's offsets from the binding pose.
Pose PoseOf(const std::string& posture)
{
    // Starts every bone at zero offset, so bones the posture does not list stay in the binding
    // pose.
    Pose pose(HuskyRig::Bones().size(), std::array<float, 6>{});
    // HuskyRig::Index throws std::out_of_range for a bone name that is not in the rig.
    for (const auto& [bone, comp, value] : Postures().at(posture))
        pose[HuskyRig::Index(bone)][comp] += value;
    return pose;
}

// Blends linearly, component by component, including the Euler angles, which are only turned into
// quaternions later. t = 0 gives a, t = 1 gives b, and t = 0.5 gives the midpoint of each angle
// and move. Both poses must have the same size, which PoseOf guarantees.
Pose Mix(const Pose& a, const Pose& b, float t)
{
    Pose out = a;
    for (size_t i = 0; i < out.size(); ++i)
        for (int k = 0; k < 6; ++k)
            out[i][k] = a[i][k] + (b[i][k] - a[i][k]) * t;
    return out;
}

// u is the fraction 0..1 of the motion.
Pose Sample(const Motion& m, float u)
{
    Pose pose;
    // With a via posture, the first half blends from into via and the second half blends via into
    // to, each with its own full ease. At u = 0.25, SmoothStep(0.5) = 0.5, which is halfway from
    // from to via. At u = 0.5, the second branch gives SmoothStep(0) = 0, which is exactly via, so
    // the two halves meet without a jump.
    if (m.via)
        pose = u < 0.5f ? Mix(PoseOf(m.from), PoseOf(m.via), SmoothStep(u * 2))
                        : Mix(PoseOf(m.via), PoseOf(m.to), SmoothStep(u * 2 - 1));
    else
        pose = Mix(PoseOf(m.from), PoseOf(m.to), SmoothStep(u));
    // Channel values are added after the blend, so a gesture moves relative to the current posture
    // blend rather than replacing it.
    for (const Channel& c : m.channels)
        pose[HuskyRig::Index(c.bone)][c.comp] += Evaluate(c, u);
    return pose;
}

// Turns the degree angles into a quaternion as the product Y · X · Z. Reordering the factors
// changes the result whenever more than one angle is non-zero.
Ogre::Quaternion Rotation(const std::array<float, 6>& p)
{
    using Ogre::Degree;
    using Ogre::Quaternion;
    return Quaternion(Degree(p[RY]), Vector3::UNIT_Y) * Quaternion(Degree(p[RX]), Vector3::UNIT_X) *
           Quaternion(Degree(p[RZ]), Vector3::UNIT_Z);
}

// Keys per second of animation. Build rounds the count up and never uses fewer than two intervals.
constexpr float kKeysPerSecond = 15.0f;

} // namespace

// Requires the bones to exist already, since every track is bound with getBone by name, so
// HuskyRig::BuildBones must run first.
void HuskyMotions::Build(Ogre::Skeleton& skeleton)
{
    const auto& bones = HuskyRig::Bones();
    for (const Motion& m : Motions())
    {
        // Every animation gets a track for every rig bone, even bones it never moves.
        Ogre::Animation* anim = skeleton.createAnimation(m.name, m.length);
        std::vector<Ogre::NodeAnimationTrack*> tracks;
        // The track handle is the bone's index in HuskyRig::Bones(), the same handle that
        // BuildBones gives the bone.
        for (size_t b = 0; b < bones.size(); ++b)
            tracks.push_back(anim->createNodeTrack(static_cast<unsigned short>(b), skeleton.getBone(bones[b].name)));
        // length × 15 rounded up, at least 2. A 2.0 s motion gives 30 intervals and a 1.0 s motion
        // gives 15.
        const int keys = std::max(2, static_cast<int>(std::ceil(m.length * kKeysPerSecond)));
        // k runs up to keys inclusive, giving keys + 1 frames, so the last key lands at u = 1,
        // exactly at the animation's length. A 2.0 s motion therefore gets 31 frames per track.
        for (int k = 0; k <= keys; ++k)
        {
            const float u = static_cast<float>(k) / keys;
            const Pose pose = Sample(m, u);
            for (size_t b = 0; b < bones.size(); ++b)
            {
                // Each frame gets a key on every track at the same time, u × length seconds.
                Ogre::TransformKeyFrame* key = tracks[b]->createNodeKeyFrame(u * m.length);
                key->setRotation(Rotation(pose[b]));
                // The move components are offsets from the bone's binding position, as the posture
                // table defines them.
                key->setTranslate(Vector3(pose[b][TX], pose[b][TY], pose[b][TZ]));
            }
        }
    }
    // Runs once, after all tracks are fully keyed, letting the engine optimise every animation
    // together.
    skeleton.optimiseAllAnimations();
}

// Reads the same table as Build, so the names come in the order the animations are created.
std::vector<std::string> HuskyMotions::Names()
{
    std::vector<std::string> names;
    for (const Motion& m : Motions())
        names.push_back(m.name);
    return names;
}

// Searches the table linearly and returns the from posture. For a transition this is its start,
// such as "stand" for t_Stand_Sit.
std::string HuskyMotions::PostureOf(const std::string& animation)
{
    for (const Motion& m : Motions())
        if (animation == m.name)
            return m.from;
    // Unknown names are reported rather than defaulting to a posture.
    throw std::out_of_range("no animation named " + animation);
}
