#pragma once
#include <QImage>

/// The shaped message window's picture, drawn by the program: a honey-coloured speech bubble with a brown rim,
/// the husky's head in its corner and a tail pointing down at the pet, on white. The white around the bubble
/// is what the window's shape cuts away.
namespace ShapeMessageArt
{
constexpr int kWidth = 210;
constexpr int kHeight = 153;

QImage Background();
} // namespace ShapeMessageArt
