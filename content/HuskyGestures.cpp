/*
 * Builds the husky's gesture clips as Channels lists. Each function calls W, S, H or B with a bone
 * name of the rig, an axis constant, an amount and timing numbers, and joins lists with +.
 * Side-dependent gestures take 'L' or another char, which counts as the right side. Limb, Sign,
 * EarRoot and EarTip turn that side into bone names and a sign. Bone08 is the bone HuskyBody's jaw
 * shape is skinned to, and Bone03 and Bone07 are the ear roots.
 */
#include "content/HuskyGestures.h"

using namespace motion;

namespace
{
// Example: Limb('L', "Thigh") gives "Bip02 L Thigh".
std::string Limb(char side, const char* part)
{
    return std::string("Bip02 ") + side + " " + part;
}
float Sign(char side)
{
    // Any side other than 'L' gives -1, which flips the amounts that use it on the right side.
    return side == 'L' ? 1.0f : -1.0f;
}
std::string EarRoot(char side)
{
    return side == 'L' ? "Bone03" : "Bone07";
}
std::string EarTip(char side)
{
    return side == 'L' ? "Bone04" : "Bone06";
}

} // namespace

namespace gestures
{
// Spine2 gets -0.6 times amp against Spine1, and the head gets an extra 0.25 argument.
Channels Breathe(float amp, float freq)
{
    return {W("Bip02 Spine1", RX, amp, freq), W("Bip02 Spine2", RX, -amp * 0.6f, freq),
            W("Bip02 Head", RX, amp, freq, 0.25f)};
}

Channels TailWag(float amp, float freq)
{
    // Amounts fall 1, 0.7, 0.5 along the tail while the fifth argument grows by 0.08 per bone.
    return {W("Bip02 Tail", RY, amp, freq), W("Bip02 Tail1", RY, amp * 0.7f, freq, 0.08f),
            W("Bip02 Tail2", RY, amp * 0.5f, freq, 0.16f)};
}

Channels EarTwitch(char side, float from, float to)
{
    // The root turns -30 on RX for both ears, and the tip's RZ is +20 for left and -20 for right.
    return {S(EarRoot(side), RX, -30, from, to, 6), S(EarTip(side), RZ, 20 * Sign(side), from, to, 6)};
}

Channels EarsBack(float from, float to)
{
    return {H("Bone03", RX, -45, from, to), H("Bone07", RX, -45, from, to)};
}

// Left legs take 0 and right legs 0.5 in the fifth slot. Within a side the offsets are thigh 0,
// calf 0.25, upper arm 0.5 and forearm 0.75, so the right forearm gets 1.25.
Channels Walk(float amp, float steps)
{
    Channels c;
    for (char side : {'L', 'R'})
    {
        const float ph = side == 'L' ? 0.0f : 0.5f;
        c.push_back(W(Limb(side, "Thigh"), RX, amp, steps, ph));
        c.push_back(W(Limb(side, "Calf"), RX, -amp * 0.6f, steps, ph + 0.25f));
        c.push_back(W(Limb(side, "UpperArm"), RX, amp, steps, ph + 0.5f));
        c.push_back(W(Limb(side, "Forearm"), RX, amp * 0.8f, steps, ph + 0.75f));
    }
    // The root bob and head nod use steps * 2, twice the leg count; the tail joins at amplitude
    // 12.
    return c +
           Channels{W("Bip02", TY, 0.008f, steps * 2), W("Bip02 Head", RX, 3, steps * 2, 0.3f),
                    W("Bip02 Spine1", RZ, 3, steps)} +
           TailWag(12, steps);
}

Channels Gallop(float amp, float strides)
{
    Channels c;
    for (char side : {'L', 'R'})
    {
        // The two sides differ by only 0.06 here, against 0.5 in Walk, while fore and hind legs
        // sit 0.5 apart.
        const float ph = side == 'L' ? 0.0f : 0.06f;
        c.push_back(W(Limb(side, "UpperArm"), RX, amp, strides, ph));
        c.push_back(W(Limb(side, "Forearm"), RX, amp * 0.7f, strides, ph + 0.2f));
        c.push_back(W(Limb(side, "Thigh"), RX, amp, strides, ph + 0.5f));
        c.push_back(W(Limb(side, "Calf"), RX, -amp * 0.7f, strides, ph + 0.7f));
    }
    return c + Channels{W("Bip02", TY, 0.035f, strides, 0.25f),
                        W("Bip02 Pelvis", RX, 6, strides),
                        W("Bip02 Spine1", RX, -8, strides, 0.5f),
                        W("Bip02 Neck", RX, 6, strides, 0.4f),
                        W("Bip02 Tail", RX, -12, strides),
                        W(EarRoot('L'), RX, -25, 1),
                        W(EarRoot('R'), RX, -25, 1)};
}

Channels HeadShake(float from, float to, float freq)
{
    // The ear roots get opposite RZ signs, 25 and -25.
    return {S("Bip02 Head", RZ, 30, from, to, freq), S("Bip02 Neck", RY, 12, from, to, freq),
            S("Bone03", RZ, 25, from, to, freq), S("Bone07", RZ, -25, from, to, freq)};
}

Channels BodyShake(float from, float to)
{
    // The torso and tail use the same 8 that this passes to HeadShake.
    return HeadShake(from, to, 8) +
           Channels{S("Bip02 Spine1", RZ, 18, from, to, 8), S("Bip02 Spine2", RZ, -14, from, to, 8),
                    S("Bip02 Pelvis", RZ, 12, from, to, 8), S("Bip02 Tail", RY, 30, from, to, 8)};
}

Channels Sneeze(float at)
{
    // Two windows back to back: at..at+0.35 with positive RX on neck and head, then
    // at+0.35..at+0.55 with larger negative RX. Jaw and ears start at at+0.3, overlapping the
    // change.
    return {B("Bip02 Neck", RX, 18, at, at + 0.35f),          B("Bip02 Head", RX, 15, at, at + 0.35f),
            B("Bip02 Neck", RX, -35, at + 0.35f, at + 0.55f), B("Bip02 Head", RX, -20, at + 0.35f, at + 0.55f),
            B("Bone08", RX, -18, at + 0.3f, at + 0.5f),       B("Bone03", RX, -35, at + 0.3f, at + 0.6f),
            B("Bone07", RX, -35, at + 0.3f, at + 0.6f)};
}

Channels Howl(float from, float to)
{
    // Neck and head take positive RX holds while the jaw bone takes -22, with a small RZ at 5 on
    // the head, plus both ears at -45.
    return Channels{H("Bip02 Neck", RX, 25, from, to), H("Bip02 Head", RX, 30, from, to),
                    H("Bone08", RX, -22, from, to), S("Bip02 Head", RZ, 4, from, to, 5)} +
           EarsBack(from, to);
}

Channels Bark(float from, float to, float barks)
{
    return {S("Bone08", RX, -12, from, to, barks), S("Bip02 Head", RX, 6, from, to, barks),
            S("Bip02", TY, 0.01f, from, to, barks)};
}

Channels Lick(float from, float to, float lap)
{
    return {H("Bip02 Neck", RX, -30, from, to), H("Bip02 Head", RX, -20, from, to), S("Bone08", RX, -10, from, to, lap),
            S("Bip02 Head", RX, 5, from, to, lap)};
}

Channels RaisePaw(char side, float from, float to, float height)
{
    // height scales both arm bones: 1 gives 70 and -60.
    return {H(Limb(side, "UpperArm"), RX, 70 * height, from, to), H(Limb(side, "Forearm"), RX, -60 * height, from, to),
            H("Bip02 Spine1", RZ, 4 * Sign(side), from, to)};
}

Channels WavePaw(char side, float from, float to)
{
    // Calls RaisePaw without height, so it uses the default declared for it.
    return RaisePaw(side, from, to) + Channels{S(Limb(side, "Forearm"), RX, 20, from, to, 5)};
}

Channels LiftHind(char side, float from, float to)
{
    // Thigh RZ is -15 on the left and +15 on the right, with the pelvis tilting the same way at -4
    // or +4.
    return {H(Limb(side, "Thigh"), RX, 35, from, to), H(Limb(side, "Calf"), RX, -40, from, to),
            H(Limb(side, "Thigh"), RZ, -15 * Sign(side), from, to), H("Bip02 Pelvis", RZ, -4 * Sign(side), from, to)};
}

Channels ScratchEar(char side, float from, float to)
{
    // The same-side hind leg lifts 75 on RX with a calf S at 10, while neck and head turn toward
    // that side. The twitch covers the same ear and window.
    return Channels{H(Limb(side, "Thigh"), RX, 75, from, to),
                    H(Limb(side, "Calf"), RX, -20, from, to),
                    H(Limb(side, "Thigh"), RZ, -20 * Sign(side), from, to),
                    S(Limb(side, "Calf"), RX, 25, from, to, 10),
                    H("Bip02 Neck", RY, 25 * Sign(side), from, to),
                    H("Bip02 Head", RZ, -20 * Sign(side), from, to),
                    H("Bip02 Neck", RX, -12, from, to),
                    H("Bip02 Pelvis", RZ, 6 * Sign(side), from, to)} +
           EarTwitch(side, from, to);
}

Channels TiltHead(char side, float from, float to, float amp)
{
    // The neck turns half as far as the head tilts, and the sign flips by side.
    return {H("Bip02 Head", RZ, -amp * Sign(side), from, to), H("Bip02 Neck", RY, amp * 0.5f * Sign(side), from, to)};
}

Channels TurnHead(float yaw, float from, float to)
{
    // Splits yaw 60/40 between neck and head.
    return {H("Bip02 Neck", RY, yaw * 0.6f, from, to), H("Bip02 Head", RY, yaw * 0.4f, from, to)};
}

Channels LowHead(float from, float to)
{
    return {H("Bip02 Neck", RX, -45, from, to), H("Bip02 Head", RX, -20, from, to)};
}

Channels Chew(float from, float to, float freq)
{
    return {S("Bone08", RX, -12, from, to, freq)};
}

Channels Jump(float height, float forward, float from, float to)
{
    // Forward is negated because the dog faces -Z. Both sides take equal values.
    return {B("Bip02", TY, height, from, to),        B("Bip02", TZ, -forward, from, to),
            B("Bip02 Pelvis", RX, 15, from, to),     B("Bip02 L UpperArm", RX, 50, from, to),
            B("Bip02 R UpperArm", RX, 50, from, to), B("Bip02 L Forearm", RX, -60, from, to),
            B("Bip02 R Forearm", RX, -60, from, to), B("Bip02 L Thigh", RX, -30, from, to),
            B("Bip02 R Thigh", RX, -30, from, to),   H("Bip02", TY, -0.05f, from - 0.12f, from + 0.02f),
            B("Bip02 Tail", RX, 30, from, to)};
}

Channels Squat(float from, float to)
{
    // The -0.1 root drop comes with thighs at 40 and calves at -55 on both sides.
    return {H("Bip02", TY, -0.1f, from, to),      H("Bip02 L Thigh", RX, 40, from, to),
            H("Bip02 R Thigh", RX, 40, from, to), H("Bip02 L Calf", RX, -55, from, to),
            H("Bip02 R Calf", RX, -55, from, to), H("Bip02 Pelvis", RX, -10, from, to),
            H("Bip02 Tail", RX, 50, from, to),    H("Bip02 Neck", RX, 10, from, to)};
}

Channels Shiver(float amp)
{
    // Fixed count of 12 for both bones; the head has an extra 0.3.
    return {W("Bip02 Spine1", RZ, amp, 12), W("Bip02 Head", RZ, amp, 12, 0.3f)};
}

Channels Duck(float from, float to)
{
    return Channels{B("Bip02 Neck", RX, -25, from, to), B("Bip02 Head", RX, -15, from, to)} + EarsBack(from, to);
}
} // namespace gestures
