/*
 * Paints the dialogs' artwork in code. ButtonStrip draws a row of button frames (normal, pressed,
 * hover, disabled), each with an optional glyph. Background draws a window's paper, a title band
 * with a husky head, and each scene's fixed drawings and text. Both fill an ARGB image with the
 * paper colour first and return it as a pixmap. Most helpers leave the painter's pen, brush and
 * font changed; only PaintPaw, PaintFieldIcons and PaintHuskyHead save and restore it.
 */
#include "skin/SkinArtwork.h"

#include "skin/SkinStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace SkinArtwork
{
namespace
{
const QColor kRim(176, 106, 36);
const QColor kPaperTop(255, 250, 228);
const QColor kBandTop(252, 214, 112);
const QColor kBandBottom(246, 186, 74);

// One frame's look: a top-to-bottom face gradient, a one-pixel border, and how far the face sinks
// right and down when pressed.
struct FrameLook
{
    QColor top, bottom, border;
    int shift; // the pressed face sinks by a pixel
};
// normal, pressed, hover, disabled
const FrameLook kLooks[] = {
    {QColor(255, 222, 138), QColor(246, 176, 66), QColor(168, 98, 26), 0},
    {QColor(232, 160, 52), QColor(214, 132, 30), QColor(140, 76, 14), 1},
    {QColor(255, 236, 170), QColor(252, 196, 92), QColor(190, 112, 30), 0},
    {QColor(232, 230, 224), QColor(200, 198, 192), QColor(160, 158, 150), 0},
};

// Line glyphs use fixed 4-pixel offsets around the centre; the shapes scale with the face's
// shorter side, so a 24-pixel face gives r = 12 for Shower, Soap and Cross and r = 3 for Round.
void PaintGlyph(QPainter& p, const QRectF& face, Glyph glyph, const QColor& ink)
{
    QPen pen(ink, 2.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QPointF c = face.center();
    switch (glyph)
    {
    case Glyph::Minimise:
        p.drawLine(QPointF(c.x() - 4, c.y() + 3), QPointF(c.x() + 4, c.y() + 3));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(c.x() - 4, c.y() - 4), QPointF(c.x() + 4, c.y() + 4));
        p.drawLine(QPointF(c.x() + 4, c.y() - 4), QPointF(c.x() - 4, c.y() + 4));
        break;
    case Glyph::Round:
    {
        // A paw print: one pad and three toes.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const double r = std::min(face.width(), face.height()) / 8.0;
        p.drawEllipse(QPointF(c.x(), c.y() + r), r * 1.4, r * 1.1);
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(c.x() + i * r * 1.5, c.y() - r * (i == 0 ? 1.6 : 1.0)), r * 0.6, r * 0.7);
        break;
    }
    case Glyph::Shower:
    {
        // A round head on a bent pipe, three drops below it.
        const double r = std::min(face.width(), face.height()) / 2.0;
        p.drawLine(QPointF(c.x() + r * 0.55, c.y() - r * 0.6), QPointF(c.x() + r * 0.1, c.y() - r * 0.6));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Angles are in sixteenths of a degree; a span of -180 from 0 sweeps clockwise through the
        // bottom, so the head is a half-disc with its flat side up.
        p.drawChord(QRectF(c.x() - r * 0.45, c.y() - r * 0.6, r * 0.9, r * 0.7), 0, -180 * 16);
        p.setBrush(QColor(60, 140, 220));
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(c.x() + i * r * 0.3, c.y() + r * (0.35 + 0.15 * (i & 1))), r * 0.09, r * 0.14);
        break;
    }
    case Glyph::Soap:
    {
        // A bottle with a pump and a bubble beside it.
        const double r = std::min(face.width(), face.height()) / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(c.x() - r * 0.35, c.y() - r * 0.2, r * 0.6, r * 0.75), r * 0.12, r * 0.12);
        p.drawRect(QRectF(c.x() - r * 0.12, c.y() - r * 0.45, r * 0.15, r * 0.25));
        p.drawRect(QRectF(c.x() - r * 0.12, c.y() - r * 0.5, r * 0.4, r * 0.08));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(60, 140, 220), 1.2));
        p.drawEllipse(QPointF(c.x() + r * 0.5, c.y() - r * 0.1), r * 0.16, r * 0.16);
        break;
    }
    case Glyph::Cross:
    {
        const double r = std::min(face.width(), face.height()) / 2.0;
        // The stroke grows with the face but never drops below 2 pixels: r = 10 gives 2, r = 20
        // gives 3.2.
        p.setPen(QPen(ink, std::max(2.0, r * 0.16), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - r * 0.35, c.y() - r * 0.35), QPointF(c.x() + r * 0.35, c.y() + r * 0.35));
        p.drawLine(QPointF(c.x() + r * 0.35, c.y() - r * 0.35), QPointF(c.x() - r * 0.35, c.y() + r * 0.35));
        break;
    }
    case Glyph::None:
        break;
    }
}

// Labels sit at fixed rows; each is right-aligned in a box from x = 4 to its right edge, 36 for
// the two-character labels and 59 for the four-character ones.
void PaintStatusLabels(QPainter& p)
{
    // The heading beside the husky, then each row's label left of where its value goes.
    p.setPen(QColor(110, 60, 10));
    p.setFont(SkinStyle::Font(13, true));
    p.drawText(QRectF(36, 0, 100, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("宠物档案"));
    struct Label
    {
        int top, bottom, right;
        const char* text;
    };
    static const Label kLabels[] = {
        {30, 46, 36, "主人"},   {48, 63, 36, "宠物"},       {65, 82, 36, "品种"},       {85, 98, 36, "等级"},
        {100, 117, 36, "饥饿"}, {120, 134, 36, "口渴"},     {136, 153, 36, "清洁"},     {155, 171, 36, "心情"},
        {173, 189, 36, "状态"}, {191, 207, 59, "今日在线"}, {209, 225, 59, "累计在线"},
    };
    p.setFont(SkinStyle::Font(11));
    p.setPen(SkinStyle::TextBrown());
    for (const Label& label : kLabels)
        p.drawText(QRectF(4, label.top, label.right - 4, label.bottom - label.top), Qt::AlignVCenter | Qt::AlignRight,
                   QString::fromUtf8(label.text));
}

// A gradient from the lighter top colour to the paper colour fills the picture. The band is drawn
// only when asked and when the picture is taller than 40 pixels. The 2-pixel rim is inset by 1 so
// it stays inside the picture.
void PaintPaper(QPainter& p, QSize size, bool band)
{
    const QRectF all(0, 0, size.width(), size.height());
    QLinearGradient paper(all.topLeft(), all.bottomLeft());
    paper.setColorAt(0, kPaperTop);
    paper.setColorAt(1, SkinStyle::PaperColour());
    p.fillRect(all, paper);
    if (band && size.height() > 40)
    {
        QLinearGradient title(QPointF(0, 0), QPointF(0, 30));
        title.setColorAt(0, kBandTop);
        title.setColorAt(1, kBandBottom);
        p.fillRect(QRectF(0, 0, size.width(), 30), title);
        p.setPen(QPen(kRim, 1));
        // The half-pixel y keeps the 1-pixel line on one pixel row instead of blending across two.
        p.drawLine(QPointF(0, 30.5), QPointF(size.width(), 30.5));
        PaintHuskyHead(p, 20, 15, 11);
    }
    p.setPen(QPen(kRim, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(1, 1, -1, -1), 5, 5);
}

void PaintText(QPainter& p, const QRectF& box, const QString& text, int pixels, bool bold = false)
{
    p.setPen(SkinStyle::TextBrown());
    p.setFont(SkinStyle::Font(pixels, bold));
    p.drawText(box, Qt::AlignCenter, text);
}

void PaintPaw(QPainter& p, QPointF at, double size, QColor colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // With r a quarter of size, the pad centre lies r below `at` and the toes reach up to 1.6 r
    // above it, so size is roughly the print's height.
    const double r = size / 4;
    p.drawEllipse(at + QPointF(0, r), r * 1.4, r * 1.1);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(at + QPointF(i * r * 1.5, -r * (i == 0 ? 1.6 : 1.0)), r * 0.6, r * 0.7);
    p.restore();
}

void PaintFieldIcons(QPainter& p)
{
    // A little person before the name field and a key before the password field.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kRim);
    p.drawEllipse(QPointF(64, 124), 4.5, 4.5);
    p.drawChord(QRectF(56, 129, 16, 14), 0, 180 * 16);
    p.setPen(QPen(kRim, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(60, 160), 4.5, 4.5);
    p.drawLine(QPointF(64.5, 160), QPointF(73, 160));
    p.drawLine(QPointF(70, 160), QPointF(70, 164));
    p.restore();
}
} // namespace

// Antialiased, and wrapped in save and restore so the caller's pen, brush and hints return
// unchanged. The ears are drawn before the head so the head covers their lower ends.
void PaintHuskyHead(QPainter& p, double cx, double cy, double r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(112, 120, 134), white(250, 250, 250), dark(40, 40, 46), blue(84, 160, 230);
    p.setPen(Qt::NoPen);
    // Ears, then the grey head with its white mask.
    p.setBrush(grey);
    p.drawPolygon(QPolygonF{QPointF(cx - r * 0.95, cy - r * 0.1), QPointF(cx - r * 0.75, cy - r * 1.25),
                            QPointF(cx - r * 0.2, cy - r * 0.7)});
    p.drawPolygon(QPolygonF{QPointF(cx + r * 0.95, cy - r * 0.1), QPointF(cx + r * 0.75, cy - r * 1.25),
                            QPointF(cx + r * 0.2, cy - r * 0.7)});
    p.drawEllipse(QPointF(cx, cy), r, r * 0.92);
    p.setBrush(white);
    QPainterPath mask;
    mask.moveTo(cx, cy - r * 0.35);
    mask.cubicTo(cx + r * 0.45, cy - r * 0.55, cx + r * 0.95, cy, cx + r * 0.6, cy + r * 0.75);
    mask.lineTo(cx - r * 0.6, cy + r * 0.75);
    mask.cubicTo(cx - r * 0.95, cy, cx - r * 0.45, cy - r * 0.55, cx, cy - r * 0.35);
    p.drawPath(mask);
    // Blue eyes, black nose and a smile.
    p.setBrush(blue);
    p.drawEllipse(QPointF(cx - r * 0.35, cy - r * 0.05), r * 0.14, r * 0.16);
    p.drawEllipse(QPointF(cx + r * 0.35, cy - r * 0.05), r * 0.14, r * 0.16);
    p.setBrush(dark);
    p.drawEllipse(QPointF(cx, cy + r * 0.32), r * 0.16, r * 0.11);
    p.setPen(QPen(dark, std::max(1.0, r * 0.07), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Sixteenths of a degree: the arc runs from 200 to 340 degrees, the ellipse's lower part, so
    // both ends curve up into a smile.
    p.drawArc(QRectF(cx - r * 0.25, cy + r * 0.3, r * 0.5, r * 0.3), 200 * 16, 140 * 16);
    p.restore();
}

// Frame i starts at x = i × frame width. Only the first four frames are painted, one per look, so
// any further frames stay plain paper. Faces are inset by half a pixel so the 1-pixel border lands
// on whole pixels.
QPixmap ButtonStrip(QSize frame, int frames, Glyph glyph)
{
    QImage strip(frame.width() * frames, frame.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(SkinStyle::PaperColour());
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < frames && i < 4; ++i)
    {
        const FrameLook& look = kLooks[i];
        const QRectF face = QRectF(i * frame.width(), 0, frame.width(), frame.height()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The pressed face moves one pixel right and down and shrinks by one, so its bottom-right
        // corner stays where the other looks' is.
        const QRectF sunk = face.translated(look.shift, look.shift).adjusted(0, 0, -look.shift, -look.shift);
        QLinearGradient fill(sunk.topLeft(), sunk.bottomLeft());
        fill.setColorAt(0, look.top);
        fill.setColorAt(1, look.bottom);
        p.setBrush(fill);
        p.setPen(QPen(look.border, 1));
        // Glyph buttons other than minimise and close get corners of half the shorter side, a
        // circle on a square frame; the rest get 5-pixel corners.
        const bool round = glyph != Glyph::None && glyph != Glyph::Minimise && glyph != Glyph::Close;
        const double radius = round ? std::min(face.width(), face.height()) / 2 : 5;
        p.drawRoundedRect(sunk, radius, radius);
        // Disabled frames draw the glyph in grey, the close glyph turns red on hover, and
        // everything else uses dark brown.
        const QColor ink = i == 3 ? QColor(150, 150, 150)
                                  : (glyph == Glyph::Close && i == 2 ? QColor(200, 40, 30) : QColor(110, 60, 10));
        PaintGlyph(p, sunk, glyph, ink);
    }
    return QPixmap::fromImage(strip);
}

// Every scene but Bar gets the title band; Plain and Bar add nothing beyond the paper.
QPixmap Background(QSize size, Scene scene)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(SkinStyle::PaperColour());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintPaper(p, size, scene != Scene::Bar);
    const QColor faint(236, 200, 120);
    switch (scene)
    {
    case Scene::Login:
        PaintHuskyHead(p, size.width() / 2.0, 72, 30);
        PaintPaw(p, QPointF(40, 70), 18, faint);
        PaintPaw(p, QPointF(290, 80), 18, faint);
        PaintFieldIcons(p);
        break;
    case Scene::LoginNotice:
        PaintHuskyHead(p, 56, 80, 26);
        PaintText(p, QRectF(90, 55, 230, 50), QStringLiteral("请先登录，才能使用这项功能。"), 14);
        break;
    case Scene::Exit:
        PaintHuskyHead(p, 48, 66, 22);
        PaintText(p, QRectF(80, 40, 240, 36), QStringLiteral("确定要退出翻滚仔吗？"), 15, true);
        break;
    case Scene::Settings:
        PaintText(p, QRectF(18, 60, 100, 22), QStringLiteral("宠物大小"), 13, true);
        p.setPen(QPen(faint, 1));
        p.drawLine(QPointF(18, 124.5), QPointF(size.width() - 18, 124.5));
        p.drawLine(QPointF(18, 284.5), QPointF(size.width() - 18, 284.5));
        PaintPaw(p, QPointF(300, 240), 26, faint);
        break;
    case Scene::Message:
        PaintPaw(p, QPointF(size.width() - 36, size.height() - 62), 22, faint);
        break;
    case Scene::Status:
        PaintStatusLabels(p);
        break;
    case Scene::Plain:
    case Scene::Bar:
        break;
    }
    return QPixmap::fromImage(image);
}
} // namespace SkinArtwork
