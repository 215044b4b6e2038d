/*
 * Backs the shared dialog artwork with three row tables giving each slot its frame size, frame
 * count and glyph or scene. A getter checks the slot against its array, paints the slot's row with
 * SkinArtwork the first time it is asked and keeps the result in the mutable array, so later calls
 * return the same object. Before Load, outside the array or where no row exists, the getters
 * return null.
 */
#include "skin/CDialogImages.h"

#include "skin/SkinArtwork.h"

#include <loki/Singleton.h>

namespace
{
using SkinArtwork::Glyph;
using SkinArtwork::Scene;

struct StripRow
{
    int slot;
    int frames;
    int width, height; // one frame
    Glyph glyph;
};
// Slots 1, 2 and 5 of the first array have no artwork; 8, 9, 11, 12 and 14 carry the
// shortcut bar's captions, so they stay plain; 15 to 17 are the bath tools (cleanser, shower, exit).
const StripRow kFirstRows[] = {
    {0, 4, 62, 21, Glyph::None},  {3, 4, 45, 21, Glyph::None},    {4, 4, 23, 19, Glyph::Minimise},
    {6, 4, 35, 19, Glyph::Close}, {7, 4, 34, 22, Glyph::Close},   {8, 4, 21, 20, Glyph::None},
    {9, 4, 20, 20, Glyph::None},  {10, 4, 26, 20, Glyph::Round},  {11, 4, 23, 20, Glyph::None},
    {12, 4, 19, 20, Glyph::None}, {13, 4, 18, 20, Glyph::Round},  {14, 4, 18, 20, Glyph::None},
    {15, 3, 32, 32, Glyph::Soap}, {16, 3, 32, 32, Glyph::Shower}, {17, 3, 32, 32, Glyph::Cross},
};
// Slots 0 to 7 all have rows, so after Load no second-array slot inside the array returns null.
const StripRow kSecondRows[] = {
    {0, 3, 32, 33, Glyph::Round}, {1, 3, 32, 33, Glyph::Round}, {2, 3, 32, 33, Glyph::Round},
    {3, 3, 32, 33, Glyph::Round}, {4, 2, 14, 14, Glyph::Round}, {5, 3, 86, 33, Glyph::None},
    {6, 3, 52, 29, Glyph::None},  {7, 2, 204, 32, Glyph::None},
};

struct BackgroundRow
{
    int slot;
    int width, height;
    Scene scene;
};
// Slot 11 has no artwork.
const BackgroundRow kBackgroundRows[] = {
    {0, 330, 233, Scene::Login},  {1, 330, 173, Scene::LoginNotice}, {2, 330, 330, Scene::Settings},
    {3, 330, 173, Scene::Exit},   {4, 406, 288, Scene::Plain},       {5, 240, 160, Scene::Plain},
    {6, 141, 232, Scene::Status}, {7, 330, 173, Scene::Message},     {8, 130, 22, Scene::Bar},
    {9, 450, 300, Scene::Plain},  {10, 210, 153, Scene::Plain},      {12, 98, 34, Scene::Bar},
    {13, 240, 180, Scene::Plain}, {14, 240, 180, Scene::Plain},
};

/// The row of the slot, or null when no artwork belongs to it.
template <typename Row, std::size_t N> const Row* RowOf(const Row (&rows)[N], int slot)
{
    // Linear search over a small table; row order does not matter and the first row with the slot
    // wins.
    for (const Row& row : rows)
        if (row.slot == slot)
            return &row;
    return nullptr;
}

bool IsNull(const CImageStrip& strip)
{
    return strip.IsNull();
}
bool IsNull(const QPixmap& picture)
{
    return picture.isNull();
}

/// The picture of the slot, painted from its row into the table on first use; null for a slot without artwork.
template <typename Picture, std::size_t N, typename Row, std::size_t R, typename Paint>
const Picture* PictureOf(std::array<Picture, N>& table, const Row (&rows)[R], int slot, Paint paint)
{
    // The range comes from the array size N, not from the rows.
    if (slot < 0 || slot >= static_cast<int>(N))
        return nullptr;
    Picture& picture = table[static_cast<std::size_t>(slot)];
    // A null picture means not painted yet; a slot without a row stays null and is searched again
    // on every call.
    if (IsNull(picture))
    {
        const Row* row = RowOf(rows, slot);
        if (!row)
            return nullptr;
        // For example FirstStrip(0) finds {0, 4, 62, 21, None}, paints a four-frame strip for 62 ×
        // 21 frames, and later calls return the stored strip.
        picture = paint(*row);
    }
    return &picture;
}

CImageStrip PaintStrip(const StripRow& row)
{
    // The frame count goes both to the painter and to CImageStrip, so FrameSize divides the
    // painted width back into frames.
    return CImageStrip(SkinArtwork::ButtonStrip(QSize(row.width, row.height), row.frames, row.glyph), row.frames);
}

QPixmap PaintBackground(const BackgroundRow& row)
{
    return SkinArtwork::Background(QSize(row.width, row.height), row.scene);
}
} // namespace

CDialogImages& CDialogImages::Instance()
{
    return Loki::SingletonHolder<CDialogImages>::Instance();
}

void CDialogImages::Load()
{
    // Only sets the flag; painting waits for the first getter call of each slot.
    loaded_ = true;
}

const CImageStrip* CDialogImages::FirstStrip(int slot) const
{
    return loaded_ ? PictureOf(first_, kFirstRows, slot, PaintStrip) : nullptr;
}

const QPixmap* CDialogImages::Background(int slot) const
{
    return loaded_ ? PictureOf(backgrounds_, kBackgroundRows, slot, PaintBackground) : nullptr;
}

const CImageStrip* CDialogImages::SecondStrip(int slot) const
{
    return loaded_ ? PictureOf(second_, kSecondRows, slot, PaintStrip) : nullptr;
}

QPixmap CDialogImages::LoginBackground() const
{
    // Painted afresh on each call, not kept like the slot pictures.
    return SkinArtwork::Background(QSize(330, 233), Scene::Login);
}
