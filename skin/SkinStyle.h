#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>

/// The fonts, colours and window shape every skinned dialog shares.
namespace SkinStyle
{
/// The dialogs' caption font at the given pixel height; the design's "新宋体" where it is installed, else the
/// CJK face Debian ships (fonts-noto-cjk).
QFont Font(int pixelHeight, bool bold = false);
/// The face of every skinned button's caption: 12 pixels, normal weight.
inline QFont CaptionFont()
{
    return Font(12);
}

/// The brown of the dialogs' body texts.
inline QColor TextBrown()
{
    return QColor(139, 69, 1);
}
/// The paper behind the check boxes of the settings and exit dialogs.
inline QColor PaperColour()
{
    return QColor(253, 238, 166);
}
/// The paper behind the check boxes and links of the login dialog.
inline QColor LoginPaperColour()
{
    return QColor(252, 230, 127);
}

/// A rectangle with elliptic corners (each corner a quarter of an ellipse `ellipseW` × `ellipseH`), the shape
/// that cuts every skinned window out of the desktop.
QRegion RoundedRegion(const QRect& rect, int ellipseW = 9, int ellipseH = 9);
} // namespace SkinStyle
