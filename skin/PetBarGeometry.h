#pragma once
#include <QRect>
#include <QSize>

/// Where the small bars that belong to the pet (the shortcut bar, the bath tools) stand: centred under the
/// pet window, overlapping its bottom edge, and above the pet when there is no room below.
namespace PetBarGeometry
{
/// pet and desktop: the pet window's and the desktop's rectangles; bar: the bar's size. `overlap` pixels of
/// the bar lie over the pet window's bottom edge, and the bar stands `shiftLeft` pixels left of centre. When
/// it would reach below the desktop its bottom edge goes 40 pixels below the pet window's top instead; then
/// it is pushed back onto the desktop, left edge first.
QRect UnderPet(const QRect& pet, QSize bar, const QRect& desktop, int overlap, int shiftLeft);
} // namespace PetBarGeometry
