#pragma once
#include <QImage>

/// The ask bubble's animation, drawn by the program: a round amber speech bubble with a question mark that
/// bobs and breathes, its tail pointing down at the pet. Transparent around the bubble (premultiplied alpha).
namespace AskBubbleArt
{
constexpr int kWidth = 66;
constexpr int kHeight = 92;
constexpr int kFrames = 31;

/// Frame `index` (0 to kFrames - 1) of the cycle; an index outside gives an empty image.
QImage Frame(int index);
} // namespace AskBubbleArt
