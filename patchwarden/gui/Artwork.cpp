/*
 * Draws Patchwarden's pictures with QPainter from two private helpers, a paw print and a husky
 * head. UpdateBackground paints paw prints, a head and the title over the shared plain skin
 * background; SplashFrames renders a looping sequence in which the head bobs and tilts while one
 * paw print at a time lights up.
 */
#include "patchwarden/gui/Artwork.h"

#include "skin/SkinArtwork.h"
#include "skin/SkinStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace hl
{
namespace
{
// A pad ellipse with four toes fanned above it at -135, -105, -75 and -45 degrees (y grows
// downward), each 0.85 × size from the pad's centre.
void PawPrint(QPainter& p, QPointF at, qreal size, const QColor& colour)
{
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(at, size * 0.55, size * 0.45);
    for (int toe = 0; toe < 4; ++toe)
    {
        const qreal angle = qDegreesToRadians(-135.0 + toe * 30.0);
        p.drawEllipse(at + QPointF(std::cos(angle), std::sin(angle)) * size * 0.85, size * 0.2, size * 0.24);
    }
}

// Works in head-local coordinates: the painter is moved to centre and turned by tilt degrees, ears
// are drawn before the head so it covers their bases, and restore() returns transform, pen and
// brush to the caller.
void HuskyHead(QPainter& p, QPointF centre, qreal r, qreal tilt)
{
    p.save();
    p.translate(centre);
    p.rotate(tilt);
    p.setPen(QPen(QColor(0x40, 0x44, 0x4c), r * 0.04));
    // Ears, then the grey head with its white mask.
    for (int side : {-1, 1})
    {
        QPainterPath ear;
        ear.moveTo(side * r * 0.25, -r * 0.6);
        ear.lineTo(side * r * 0.75, -r * 1.15);
        ear.lineTo(side * r * 0.85, -r * 0.35);
        ear.closeSubpath();
        p.setBrush(QColor(0x6b, 0x72, 0x7e));
        p.drawPath(ear);
    }
    p.setBrush(QColor(0x6b, 0x72, 0x7e));
    p.drawEllipse(QPointF(0, 0), r, r * 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf4, 0xf2));
    QPainterPath mask;
    mask.moveTo(0, -r * 0.45);
    mask.cubicTo(r * 0.5, -r * 0.2, r * 0.9, r * 0.3, 0, r * 0.88);
    mask.cubicTo(-r * 0.9, r * 0.3, -r * 0.5, -r * 0.2, 0, -r * 0.45);
    p.drawPath(mask);
    p.setBrush(QColor(0x3a, 0x7b, 0xd5));
    p.drawEllipse(QPointF(-r * 0.35, -r * 0.1), r * 0.12, r * 0.14);
    p.drawEllipse(QPointF(r * 0.35, -r * 0.1), r * 0.12, r * 0.14);
    p.setBrush(QColor(0x1a, 0x1a, 0x1a));
    p.drawEllipse(QPointF(0, r * 0.35), r * 0.16, r * 0.11);
    p.restore();
}
} // namespace

QImage Artwork::UpdateBackground(QSize size)
{
    // The dialogs' paper with its title band and rim, and the update window's own husky and title on it.
    QImage image = SkinArtwork::Background(size, SkinArtwork::Scene::Plain).toImage();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Five faint prints step right 52 px apart, at x 40, 92, 144, 196 and 248, alternating between
    // y 200 and 182.
    for (int i = 0; i < 5; ++i)
        PawPrint(p, QPointF(40 + i * 52, 200 - (i % 2) * 18), 9, QColor(0x9c, 0x8a, 0x5a, 70));
    HuskyHead(p, QPointF(size.width() * 0.3, 110), 58, -6);
    p.setFont(SkinStyle::Font(26, true));
    p.setPen(QColor(0x38, 0x30, 0x09));
    p.drawText(QRectF(size.width() * 0.55, 40, size.width() * 0.4, 40), Qt::AlignLeft, QStringLiteral("翻滚仔"));
    return image;
}

std::vector<QImage> Artwork::SplashFrames(int count)
{
    std::vector<QImage> frames;
    for (int frame = 0; frame < count; ++frame)
    {
        // Each frame is its own 240×200 image; a count of zero or less returns an empty vector and
        // never divides by count.
        QImage image(QSize(240, 200), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // One sine cycle spans count frames, so the last frame leads back into the first; the head
        // bobs ±4 px and tilts ±8 degrees.
        const qreal phase = 2 * M_PI * frame / count;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 210));
        p.drawRoundedRect(QRectF(10, 10, 220, 180), 24, 24);
        HuskyHead(p, QPointF(120, 95 + 4 * std::sin(phase)), 48, 8 * std::sin(phase));
        // Paw prints light up one after another.
        for (int i = 0; i < 4; ++i)
        {
            // frame % 4 picks the lit print, so with eight frames the walk runs twice per cycle.
            const int alpha = (i == frame % 4) ? 220 : 60;
            PawPrint(p, QPointF(60 + i * 40, 172), 6, QColor(0x6b, 0x72, 0x7e, alpha));
        }
        frames.push_back(image);
    }
    return frames;
}
} // namespace hl
