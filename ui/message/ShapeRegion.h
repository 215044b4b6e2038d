#pragma once
#include <QImage>
#include <QRegion>
#include <QSize>

/// The outline of a window cut to its artwork.
namespace ShapeRegion
{
/// A colour channel above this makes a pixel near-white (all three must be above it).
constexpr int kNearWhite = 220;

/// The pixels of `art` that are not near-white, within the smaller of its size and `client`, as runs per row.
QRegion FromArtwork(const QImage& art, QSize client);
} // namespace ShapeRegion
