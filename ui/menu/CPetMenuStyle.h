#pragma once
#include <QImage>
#include <QProxyStyle>

class CPetMenuFlash;
class QMenu;

/// The pet menus' own look: every item on a skin of small tiles, an orange box on the selected item, black
/// dots for checked items, a thin line for separators, pop-ups without border and with rounded corners, and
/// the user guide's ring around a flashing item.
class CPetMenuStyle : public QProxyStyle
{
public:
    /// `flash` outlives the style.
    explicit CPetMenuStyle(CPetMenuFlash& flash);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

    /// The system's check-mark width that the item width gives back.
    static constexpr int kCheckMarkWidth = 13;

private:
    void DrawItem(const QStyleOption* option, QPainter* painter, const QMenu* menu) const;
    void DrawFlash(QPainter* painter, const QRect& item, bool withText) const;

    CPetMenuFlash& flash_;
    QImage skin_;
};
