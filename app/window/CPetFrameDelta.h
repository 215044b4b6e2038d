#pragma once
#include <QImage>
#include <QRect>

/// The step from one pet frame to the next, kept to the few pixels the pet covers. A frame is visible only
/// inside its box (the tight box of pixels whose alpha is not 0); everything outside stays transparent, so
/// moving from one frame to the next only ever touches the union of the old and the new box.
class CPetFrameDelta
{
public:
    /// A pixel read as the GL library's RGBA bytes (a 0xAABBGGRR word) as an ARGB word: red and blue change places.
    static quint32 RgbaToArgb(quint32 p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }

    /// Makes freshly read pixels validly premultiplied and finds their box. Blending writes alpha as a*a while
    /// the colour gets c*a, so a colour can exceed its alpha: it is clamped to it (otherwise half-transparent
    /// edges glow when composited); a pixel with alpha 0 becomes 0. The box is relative to the pixels' origin
    /// and empty when every pixel is transparent. strideWords counts 32-bit pixels per row. With rgba the pixels
    /// come as the GL library's RGBA bytes (0xAABBGGRR words) and are made ARGB words in the same pass.
    static QRect ClampAndFindBox(quint32* pixels, int width, int height, int strideWords, bool rgba = false);

    /// The box of the pixels whose alpha is not 0 within the image (premultiplied or plain ARGB32).
    static QRect FindBox(const QImage& image);

    /// Writes the new frame into the shown one, which is visible only inside oldBox: the new pixels inside
    /// newBox (taken from source, which holds the pixels of area with sourceStride 32-bit pixels per row;
    /// newBox lies within area) and transparency elsewhere in the union of both boxes. Only pixels that
    /// differ are written. Returns the union when anything changed, an empty rectangle when the frame
    /// looks exactly as before.
    static QRect Apply(QImage& frame, const QRect& oldBox, const QRect& newBox, const quint32* source,
                       const QRect& area, int sourceStride);
};
