/*
 * Places a pet bar with plain integer arithmetic, edges taken as x plus width.
 */
#include "skin/PetBarGeometry.h"

namespace PetBarGeometry
{
QRect UnderPet(const QRect& pet, QSize bar, const QRect& desktop, int overlap, int shiftLeft)
{
    // Window rectangles here are left/top inclusive, right/bottom exclusive, as the placement rule counts them.
    const int petRight = pet.x() + pet.width();
    const int petBottom = pet.y() + pet.height();
    const int deskRight = desktop.x() + desktop.width();
    const int deskBottom = desktop.y() + desktop.height();
    const int w = bar.width();
    const int h = bar.height();

    // The midpoint of pet.x() and petRight + w puts the bar's centre on the pet's: pet 100..300
    // and w 80 give right 240, left 160, centre 200, before shiftLeft.
    int right = (pet.x() + petRight + w) / 2;
    int left = right - w - shiftLeft;
    int top = petBottom - overlap;
    if (top + h > deskBottom)
        top = pet.y() + 40 - h;
    if (left < desktop.x())
        left = desktop.x();
    if (left + w > deskRight)
        left = deskRight - w;
    return QRect(left, top, w, h);
}
} // namespace PetBarGeometry
