#pragma once
#include <QPixmap>
#include <QSize>

/// The dialogs' artwork, drawn by the program itself in one look: honey-coloured paper with a brown rim, a
/// title band with the husky's head, rounded amber buttons. Every picture is made at the size the dialogs
/// lay their controls out for.
namespace SkinArtwork
{
/// What a button strip shows on its face (the caption, when there is one, is the button's own text).
enum class Glyph
{
    None,
    Minimise,
    Close,
    Round,
    Shower, ///< a shower head with falling drops
    Soap,   ///< a cleanser bottle
    Cross   ///< the bath's exit
};

/// A strip of `frames` frames of `frame` size, in the order normal, pressed, hover, disabled.
QPixmap ButtonStrip(QSize frame, int frames, Glyph glyph);

/// What a background carries besides its paper and title band.
enum class Scene
{
    Plain,
    Login,
    LoginNotice,
    Settings,
    Exit,
    Message,
    Bar,
    Status ///< the status card: its heading and the row labels
};
QPixmap Background(QSize size, Scene scene);

/// The husky's head, centred at (cx, cy) with the given radius, on any painter target.
void PaintHuskyHead(class QPainter& painter, double cx, double cy, double radius);
} // namespace SkinArtwork
