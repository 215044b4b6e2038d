/*
 * Draws the toy windows' pictures with QPainter instead of loading them: a how-to-play card for
 * the console, a cross under the pad's direction buttons, and an animated dust cloud for the
 * cover. TextsFor picks a toy's title, four steps and picture from static tables, first by class
 * name and, for the fetch class, by toy name, falling back to the ball. ConsolePicture lays those
 * texts and a small toy drawing over the paper that Paper supplies, and PadPicture draws on the
 * same paper. CoverFrames needs no background: it paints each frame on a transparent pixmap, using
 * the size and dust constants from the header.
 */
#include "ui/toys/ToyArtwork.h"

#include "skin/SkinStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace
{
// Size of the plain paper made when no background is given. It matches the 240 x 180 background
// slots, so the fixed coordinates below fit either way.
const QSize kPanel(240, 180);

// Returns the background when one is given and loaded, and otherwise a plain panel in the skin's
// paper colour. A null pointer and a null pixmap are treated alike, so callers may pass either.
QPixmap Paper(const QPixmap* background)
{
    if (background && !background->isNull())
        return *background;
    QPixmap plain(kPanel);
    plain.fill(SkinStyle::PaperColour());
    return plain;
}
} // namespace

namespace ToyArtwork
{
namespace
{
// Colour of the dashed arc on the console card.
const QColor kLine(176, 106, 36);

/// The toy at the end of its throw's arc, about 20 pixels across, centred on `at`.
void DrawToy(QPainter& p, ToyPicture picture, const QPointF& at)
{
    // Shapes are filled with no outline. Only the rope and the bubble set a pen, and each resets
    // it to NoPen before its filled parts.
    p.setPen(Qt::NoPen);
    switch (picture)
    {
    case ToyPicture::Ball:
        p.setBrush(QColor(230, 60, 40));
        p.drawEllipse(at, 8, 8);
        p.setBrush(QColor(245, 215, 60));
        p.drawRect(QRectF(at.x() - 8, at.y() - 2, 16, 4));
        break;
    case ToyPicture::Disk:
        p.setBrush(QColor(240, 240, 240));
        p.drawEllipse(at, 12, 5);
        p.setBrush(QColor(26, 178, 90));
        p.drawEllipse(at, 9, 3.5);
        break;
    case ToyPicture::Cube:
    {
        // The cube's top face is a diamond (left, top, right and bottom corners). It is drawn
        // after the front square so that it covers the square's upper edge.
        const QPointF top[] = {at + QPointF(-8, -4), at + QPointF(0, -8), at + QPointF(8, -4), at + QPointF(0, 0)};
        p.setBrush(QColor(140, 76, 190));
        p.drawRect(QRectF(at.x() - 8, at.y() - 4, 16, 12));
        p.setBrush(QColor(242, 153, 26));
        p.drawPolygon(top, 4);
        break;
    }
    case ToyPicture::Rope:
    {
        // The rope is one cubic curve from (-12, 4) to (12, -4), drawn with a 4-px round-capped
        // pen. The knot at the right end is drawn afterwards so it sits on top.
        QPainterPath rope(at + QPointF(-12, 4));
        rope.cubicTo(at + QPointF(-6, -10), at + QPointF(2, 12), at + QPointF(12, -4));
        p.setPen(QPen(QColor(200, 150, 70), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rope);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 90, 40));
        p.drawEllipse(at + QPointF(12, -4), 4, 4);
        break;
    }
    case ToyPicture::Top:
    {
        const QPointF cone[] = {at + QPointF(-9, -5), at + QPointF(9, -5), at + QPointF(0, 10)};
        p.setBrush(QColor(40, 120, 220));
        p.drawPolygon(cone, 3);
        p.setBrush(QColor(230, 60, 40));
        p.drawRect(QRectF(at.x() - 2, at.y() - 11, 4, 6));
        break;
    }
    // The bubble is a translucent fill (alpha 90) with a thin outline, plus a mostly opaque
    // highlight up and to the left.
    case ToyPicture::Bubble:
        p.setPen(QPen(QColor(120, 170, 230), 1.5));
        p.setBrush(QColor(200, 230, 255, 90));
        p.drawEllipse(at, 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(at + QPointF(-3, -3), 2.5, 2.5);
        break;
    case ToyPicture::Vase:
    {
        // The outline runs from the neck's top left across the 6-px neck, down the right bulge to
        // the base at y+10, along the base, and up the mirrored left side back to its start.
        QPainterPath vase(at + QPointF(-3, -10));
        vase.lineTo(at + QPointF(3, -10));
        vase.cubicTo(at + QPointF(3, -5), at + QPointF(10, 0), at + QPointF(5, 10));
        vase.lineTo(at + QPointF(-5, 10));
        vase.cubicTo(at + QPointF(-10, 0), at + QPointF(-3, -5), at + QPointF(-3, -10));
        p.setBrush(QColor(60, 110, 200));
        p.drawPath(vase);
        p.setBrush(QColor(245, 245, 245));
        p.drawRect(QRectF(at.x() - 6, at.y() + 1, 12, 3));
        break;
    }
    // Both wings are drawn first at (±7, -3), then the body and head over them.
    case ToyPicture::DragonFly:
        p.setBrush(QColor(150, 200, 240, 200));
        p.drawEllipse(at + QPointF(-7, -3), 7, 3);
        p.drawEllipse(at + QPointF(7, -3), 7, 3);
        p.setBrush(QColor(60, 150, 60));
        p.drawRect(QRectF(at.x() - 1.5, at.y() - 6, 3, 16));
        p.setBrush(QColor(200, 60, 40));
        p.drawEllipse(at + QPointF(0, -6), 3, 3);
        break;
    }
}
} // namespace

// Returns a reference to a function-local static, so it stays valid for the life of the program.
// The toy name is read only when the class is exactly "CToy"; other classes are looked up by class
// name alone. A name found in neither table gives the ball's texts, so a result is always
// returned.
const ConsoleTexts& TextsFor(const std::string& className, const std::string& toyName)
{
    static const ConsoleTexts kBall{
        "和狗狗玩球", {"1. 按住球不放", "2. 甩动鼠标把球扔出去", "3. 松开鼠标", "4. 双击球可以重来"}, ToyPicture::Ball};
    // Defined once and copied into both tables, so the top reads the same whether it plays through
    // the fetch class or through its own class.
    static const ConsoleTexts kTop{
        "和狗狗玩陀螺",
        {"1. 按住陀螺给它上弦", "2. 松开鼠标陀螺就转起来", "3. 把陀螺扔出去", "4. 双击陀螺可以重来"},
        ToyPicture::Top};
    // The fetch game's toys, by name. The content also plays the top through the fetch game, by its type word.
    static const std::pair<const char*, ConsoleTexts> kFetchToys[] = {
        {"spiralToy", kTop},
        {"flydisk",
         {"和狗狗玩飞盘",
          {"1. 按住飞盘不放", "2. 甩动鼠标把飞盘扔出去", "3. 松开鼠标", "4. 双击飞盘可以重来"},
          ToyPicture::Disk}},
        {"cube",
         {"和狗狗玩积木",
          {"1. 按住积木不放", "2. 甩动鼠标把积木扔出去", "3. 松开鼠标", "4. 狗狗会把积木推回来"},
          ToyPicture::Cube}},
    };
    // Holds the toys that have classes of their own. Names are compared with ==, so a match must
    // be exact, including case.
    static const std::pair<const char*, ConsoleTexts> kTexts[] = {
        {"CRope",
         {"和狗狗玩绳子",
          {"1. 按住绳子不放", "2. 甩动鼠标把绳子扔出去", "3. 松开鼠标", "4. 狗狗会把绳子叼回来"},
          ToyPicture::Rope}},
        {"CSpiralToy", kTop},
        {"CBalloon",
         {"和狗狗玩泡泡",
          {"1. 双击泡泡", "2. 狗狗会追着泡泡吹", "3. 吹够了泡泡就破了", "4. 按住泡泡可以拖动"},
          ToyPicture::Bubble}},
        {"CVase",
         {"和狗狗玩花瓶",
          {"1. 按住花瓶不放", "2. 甩动鼠标把花瓶扔出去", "3. 松开鼠标", "4. 花瓶摔碎了就不玩了"},
          ToyPicture::Vase}},
        {"CDragonFly",
         {"和狗狗玩竹蜻蜓",
          {"1. 竹蜻蜓落在狗狗头上", "2. 它会绕着狗狗飞", "3. 飞累了就停下来", "4. 点不玩了让它停下"},
          ToyPicture::DragonFly}},
    };
    if (className == "CToy")
    {
        for (const auto& [name, texts] : kFetchToys)
            if (toyName == name)
                return texts;
        // A fetch toy name that is not in the list plays as the ball.
        return kBall;
    }
    for (const auto& [name, texts] : kTexts)
        if (className == name)
            return texts;
    return kBall;
}

// Layout is fixed for the 240 x 180 panel: the title at x 40, the four steps 17 px apart (y 36,
// 53, 70, 87), then a dashed arc from (20,150), pulled toward (60,100), ending at (100,140), and
// the toy at (112,140) just past its end.
QPixmap ConsolePicture(const QPixmap* background, const std::string& className, const std::string& toyName)
{
    const ConsoleTexts& texts = TextsFor(className, toyName);
    QPixmap out = Paper(background);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(SkinStyle::TextBrown());
    p.setFont(SkinStyle::Font(13, true));
    p.drawText(QRect(40, 6, 190, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(texts.title));
    p.setFont(SkinStyle::Font(12));
    // Always draws four steps, since ConsoleTexts holds a fixed array of four.
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(16, 36 + i * 17, 210, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(texts.steps[i]));
    // The toy flying off in an arc, beside the stop button.
    p.setPen(QPen(kLine, 1.5, Qt::DashLine));
    QPainterPath arc(QPointF(20, 150));
    arc.quadTo(QPointF(60, 100), QPointF(100, 140));
    p.drawPath(arc);
    // The dashed pen is still set at this point, but DrawToy sets its own pen first, so the dash
    // does not carry into the toy.
    DrawToy(p, texts.picture, QPointF(112, 140));
    return out;
}

QPixmap PadPicture(const QPixmap* background)
{
    QPixmap out = Paper(background);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // The cross the four direction buttons sit on (each button is 32 x 33).
    p.setPen(QPen(QColor(176, 106, 36), 2));
    p.setBrush(QColor(246, 186, 74, 120));
    QPainterPath cross;
    // Two overlapping rounded rectangles, one tall (x 52..94, y 36..146) and one wide (x 20..126,
    // y 70..113). simplified() merges them so the outline runs round the cross as one shape and
    // does not cross its middle.
    cross.addRoundedRect(QRectF(52, 36, 42, 110), 8, 8);
    cross.addRoundedRect(QRectF(20, 70, 106, 43), 8, 8);
    p.drawPath(cross.simplified());
    p.setPen(SkinStyle::TextBrown());
    p.setFont(SkinStyle::Font(13, true));
    p.drawText(QRect(40, 6, 190, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("遥控器"));
    p.setFont(SkinStyle::Font(11));
    // Word-wrapped into the 100 x 60 box to the right of the cross.
    p.drawText(QRect(134, 40, 100, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QString::fromUtf8("按住方向键开动玩具，狗狗会追着跑"));
    return out;
}

std::vector<QPixmap> CoverFrames()
{
    // Where the pet's feet are in the cover (placed 100 px left of the pet window, its top at the window's
    // top): a dust cloud the size of the pet that puffs up round them and clears, soft at every edge and
    // wholly inside the picture.
    const QPointF feet(kCoverDustX, kCoverDustY);
    std::vector<QPixmap> frames;
    for (int f = 0; f < kCoverFrames; ++f)
    {
        QPixmap frame(kCoverWidth, kCoverHeight);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The puffs spread and rise over the second; the cloud is thickest in its first half.
        const double u = static_cast<double>(f) / (kCoverFrames - 1);
        // Opacity envelope. sin rises from 0 at the first frame to 1 halfway and falls back to 0
        // at the last, damped by up to 40% late in the run, so the first and last frames come out
        // empty. For example, f=5 gives u=0.5, sin 1, factor 0.8, thick 0.8, and puff alpha
        // int(150*0.8)=120.
        const double thick = std::sin(u * M_PI) * (1.0 - 0.4 * u);
        for (int i = 0; i < kCoverPuffs; ++i)
        {
            // The sign alternates, putting odd puffs to the right and even ones to the left.
            // (i*37)%11 lies in 0..10 and scatters the distances, giving a factor from 0.25 to
            // 1.0. For example, i=1 gives 37%11=4 and side +0.55, and i=2 gives 74%11=8 and side
            // -0.85.
            const double side = (i % 2 ? 1.0 : -1.0) * (0.25 + 0.75 * ((i * 37) % 11) / 10.0);
            const double spread = kCoverDustSpread * (0.35 + 0.65 * u);
            // Puffs stack in three rows 8 px apart by i%3, odd ones sit a further 6 px up, and the
            // whole cloud rises 24 px over the run.
            const QPointF centre(feet.x() + side * spread, feet.y() - (i % 3) * 8 - 24 * u - 6 * (i % 2));
            // The radius grows from 45% to 100% of kCoverPuffRadius over the run and is scaled by
            // 0.7 to 1.0 according to i%4. The largest puff, in the last frame, has radius 32.
            const double r = kCoverPuffRadius * (0.45 + 0.55 * u) * (0.7 + 0.1 * (i % 4));
            QRadialGradient puff(centre, r);
            const int alpha = static_cast<int>(150 * thick);
            // Alpha is full at the centre, halves by 55% of the radius and reaches zero at the
            // edge, so each puff stays soft. It never exceeds 150, so no pixel is close to opaque.
            puff.setColorAt(0.0, QColor(214, 200, 176, alpha));
            puff.setColorAt(0.55, QColor(214, 200, 176, alpha / 2));
            puff.setColorAt(1.0, QColor(214, 200, 176, 0));
            p.setBrush(puff);
            p.drawEllipse(centre, r, r * 0.8);
        }
        frames.push_back(frame);
    }
    return frames;
}
} // namespace ToyArtwork
