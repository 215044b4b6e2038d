/*
 * Draws the pet menus' pop-ups on top of the Fusion style. sizeFromContents measures each item,
 * and drawControl sends each item of a QMenu to DrawItem. DrawItem lays out the tile skin,
 * selection box, label, accelerator, check dot, sub-menu arrow and flash ring through
 * PetMenuGeometry. Panels, frames, margins and the empty area are suppressed and a rounded mask is
 * returned, so the skin alone fills the pop-up up to its cut corners. The shared CPetMenuFlash is
 * written while measuring, where the flash item's command is recorded, and read while painting,
 * where each DrawFlash call that reaches the ring advances the blink phase.
 */
#include "ui/menu/CPetMenuStyle.h"

#include "ui/menu/CPetMenuFlash.h"
#include "ui/menu/CPetMenuTiles.h"
#include "ui/menu/PetMenuGeometry.h"

#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace
{
using G = PetMenuGeometry;

// Frame colour of the selection box; kSelectionFill fills both the selection box and the flash
// ring.
const QColor kSelectionPen(255, 171, 99);
const QColor kSelectionFill(254, 244, 200);
const QColor kSeparator(254, 239, 174);
const QColor kRing(255, 0, 0);
const QColor kFlashText(170, 170, 170);

// QRect's right() and bottom() are inclusive while RECT's are exclusive, hence the +1: QRect(0, 0,
// 100, 20) becomes left 0, top 0, right 100, bottom 20.
RECT ToRect(const QRect& q)
{
    RECT r;
    r.left = q.left();
    r.top = q.top();
    r.right = q.right() + 1;
    r.bottom = q.bottom() + 1;
    return r;
}

// Inverse of ToRect: width is right minus left and height is bottom minus top, so a round trip
// keeps the rectangle.
QRect ToQRect(const RECT& r)
{
    return QRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
}

/// The font's character height in pixels: what the system's menu font gives as its (negative) height.
int CharacterHeight(const QFont& font)
{
    return QFontInfo(font).pixelSize();
}

/// The action of a menu item by its text (texts are unique within one pop-up), with its index.
QAction* FindAction(const QMenu* menu, const QString& text, int& index)
{
    // index counts every action, separators included, so it matches the positions PositionOf
    // expects; with no match it ends as -1 and null is returned.
    const QList<QAction*> actions = menu->actions();
    for (index = 0; index < actions.size(); ++index)
        if (!actions[index]->isSeparator() && actions[index]->text() == text)
            return actions[index];
    index = -1;
    return nullptr;
}
} // namespace

// QProxyStyle takes ownership of the Fusion base style; the tile skin is built once here and cut
// into single tiles on each paint.
CPetMenuStyle::CPetMenuStyle(CPetMenuFlash& flash)
    : QProxyStyle(QStyleFactory::create("Fusion")), flash_(flash), skin_(CPetMenuTiles::Build())
{
}

int CPetMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric)
    {
    // With no panel width, margins or desktop frame, the items reach every edge of the pop-up and
    // the skin's top and bottom strips sit on its outline.
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int CPetMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // Answered only when an option is given, because its rect gives the pop-up size; the corner
    // radius is kCornerEllipse / 2, which is 3 pixels, and returning 1 tells the toolkit to apply
    // the mask.
    if (hint == SH_Menu_Mask && option)
    {
        // Borderless pop-ups with elliptic corners.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData))
        {
            QPainterPath path;
            path.addRoundedRect(QRectF(option->rect), G::kCornerEllipse / 2.0, G::kCornerEllipse / 2.0);
            mask->region = QRegion(path.toFillPolygon().toPolygon());
        }
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void CPetMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    // The items' skin covers the whole pop-up: no panel or frame of the toolkit's.
    if (element == PE_PanelMenu || element == PE_FrameMenu)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize CPetMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    // Anything other than a menu item of a QMenu keeps the base style's size.
    if (type != CT_MenuItem || !item || !menu)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // Separators are always kSeparatorHeight (3) pixels high and keep the given width.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return QSize(size.width(), G::kSeparatorHeight);

    int index = 0;
    QAction* action = FindAction(menu, item->text, index);
    // Only here is an item's text matched to its action, so measuring is where the flash item's
    // command id gets recorded, whenever the pop-up lays out its items.
    if (action && item->text.toStdString() == flash_.Text())
        flash_.RecordCommand(action->data().toInt());
    QFont font = item->font;
    // A default item is drawn bold, so it is measured 200 weight units heavier, capped at Black.
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setWeight(QFont::Weight(std::min(int(QFont::Black), font.weight() + 200)));
    const QFontMetrics metrics(font);
    // Example: a 40-pixel label with a 20-pixel tab gives extra 0 and ItemWidth 40 + 5 + 44 + 0 -
    // 12 = 77, so the returned width is 77 + 12 + 6 = 95; a 12-pixel font gives a height of 21 for
    // the first or last item and 19 for one between.
    const int extra = G::ExtraSpacing(metrics.horizontalAdvance(QLatin1Char('\t')), metrics.horizontalAdvance('x'));
    // An item whose text is not found counts as index 0, so it is sized as First.
    const G::Position position = G::PositionOf(std::max(index, 0), int(menu->actions().size()));
    // The system adds the check-mark room (less one) and the skin's 6 pixels past the item to the measured
    // width; the toolkit adds nothing, so they are added here.
    const int measured = G::ItemWidth(metrics.horizontalAdvance(item->text), extra, kCheckMarkWidth);
    // The height counts from the menu font's character height (its pixel size), not its line spacing.
    return QSize(measured + kCheckMarkWidth - 1 + 6, G::ItemHeight(CharacterHeight(item->font), position, false));
}

void CPetMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    // The item skins cover the pop-up, so CE_MenuEmptyArea of a QMenu draws nothing; other
    // elements and non-menu widgets go to Fusion.
    if (element == CE_MenuItem && menu)
        DrawItem(option, painter, menu);
    else if (element == CE_MenuEmptyArea && menu)
        return;
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void CPetMenuStyle::DrawItem(const QStyleOption* option, QPainter* painter, const QMenu* menu) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const QList<QAction*> actions = menu->actions();
    // The index comes from the action under the centre of the item's rectangle; an unmatched item
    // gives -1 and is drawn as First.
    const int index = int(actions.indexOf(menu->actionAt(option->rect.center())));
    const G::Position position = G::PositionOf(std::max(index, 0), int(actions.size()));
    const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    // The flash item is matched by its text, so every non-separator item with that text takes part
    // in the flash.
    const bool isFlashText = !separator && item->text.toStdString() == flash_.Text();

    // The skin reaches the pop-up's right edge, 6 pixels past the item rectangle the geometry works on.
    RECT r = ToRect(option->rect);
    // The geometry works on the item rectangle less the 6 pixels of skin beyond it; SkinStrips
    // adds those pixels back.
    r.right -= 6;
    painter->save();
    // Each strip is three tiles, each cut from skin_ with its magenta made transparent.
    for (const G::Strip& strip : G::SkinStrips(r, position))
    {
        const std::array<RECT, 3> places = G::StripTiles(strip.rect);
        for (int i = 0; i < 3; ++i)
            painter->drawImage(ToQRect(places[i]), CPetMenuTiles::Tile(skin_, strip.tiles[i]));
    }
    // In the middle of the pop-up, the flash ring goes under the separator line and the label; a
    // separator ends here after its line is drawn.
    if (position == G::Between)
    {
        if (isFlashText)
            DrawFlash(painter, option->rect, false);
        if (separator)
        {
            // SeparatorLine insets one pixel at the top and bottom, so a 3-high separator gets a
            // 1-pixel line.
            painter->fillRect(ToQRect(G::SeparatorLine(r)), kSeparator);
            painter->restore();
            return;
        }
    }
    // Separators in the first or last position get only their skin.
    if (separator)
    {
        painter->restore();
        return;
    }

    // Disabled items never show the selection box, even when hovered.
    const bool selected = (option->state & State_Selected) && (option->state & State_Enabled);
    if (selected)
    {
        painter->setPen(QPen(kSelectionPen, 1));
        painter->setBrush(kSelectionFill);
        // The -1 keeps the 1-pixel frame inside the box, since drawRect with a pen covers one
        // extra pixel on the right and at the bottom.
        painter->drawRect(ToQRect(G::SelectionBox(r, position)).adjusted(0, 0, -1, -1));
    }
    else if (isFlashText)
        DrawFlash(painter, option->rect, true);

    // TextRect returns left as kLabelLeft relative to the item, so r.left is added here; top and
    // bottom are already absolute.
    RECT t = G::TextRect(r, position);
    t.left += r.left;
    const QRect textRect = ToQRect(t);
    const QString text = item->text;
    // Text after a tab is the accelerator, right-aligned kAcceleratorInset pixels in from the text
    // rectangle's right edge; without a tab, the whole text is the label.
    const int tab = int(text.indexOf(QLatin1Char('\t')));
    QFont font = item->font;
    font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
    painter->setFont(font);
    // Disabled text takes the palette's Button colour instead of black.
    painter->setPen((option->state & State_Enabled) ? QColor(Qt::black) : item->palette.color(QPalette::Button));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tab < 0 ? text : text.left(tab));
    if (tab >= 0)
        painter->drawText(textRect.adjusted(0, 0, -G::kAcceleratorInset, 0),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text.mid(tab + 1));

    if (item->checked)
    {
        // CheckDot gives x 13 to 19 relative to the item and y 5 to 11 below the text top, a 6 by
        // 6 dot that is then moved right by r.left.
        const RECT dot = G::CheckDot(int(t.top));
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawEllipse(ToQRect(dot).translated(int(r.left), 0));
    }
    else if (isFlashText)
        DrawFlash(painter, option->rect, true);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
    {
        // A small arrow towards the sub-menu, where the system draws it beside owner-drawn items.
        const int x = int(r.right) - 10;
        // The arrow is a triangle 4 wide and 8 high, its back edge 10 pixels left of the narrowed
        // right edge, centred on the item's middle row.
        const int y = option->rect.center().y();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawPolygon(QPolygon({QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4)}));
    }
    painter->restore();
}

void CPetMenuStyle::DrawFlash(QPainter* painter, const QRect& item, bool withText) const
{
    // Checked before NextBlink, so paints made while nothing is flashing leave the blink phase
    // untouched.
    if (!flash_.Flashing())
        return;
    RECT r = ToRect(item);
    r.right -= 6;
    RECT ring;
    // An item 5 pixels high or less has no room for a ring; it draws nothing and leaves the phase
    // alone.
    if (!G::FlashRing(r, ring))
        return;
    // Every call that gets this far flips the phase; only the drawing phase paints the ring.
    if (!flash_.NextBlink())
        return;
    painter->setPen(QPen(kRing, 2));
    painter->setBrush(kSelectionFill);
    painter->drawEllipse(ToQRect(ring));
    if (withText)
    {
        painter->setPen(kFlashText);
        // The flash text is drawn in grey at the label's left edge, 5 pixels in from the item's
        // top and bottom.
        QRect textRect = item.adjusted(0, 5, 0, -5);
        textRect.setLeft(item.left() + G::kLabelLeft);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(flash_.Text()));
    }
}
