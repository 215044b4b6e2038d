#pragma once
#include <QColor>
#include <QLabel>
#include <QString>

/// A text link: opens its target when clicked, coloured by hover and visit.
class CSuperLinkCtrl : public QLabel
{
public:
    explicit CSuperLinkCtrl(const QString& text, QWidget* parent = nullptr);

    /// A text with "http" becomes the target as it stands, one with "@" a "mailto:" target; anything else is
    /// refused with a message box and leaves no target.
    bool SetLink(const QString& text);
    const QString& Target() const { return target_; }
    QColor CurrentColour() const { return currentColour_; }

    static QColor NormalColour() { return QColor(0x55, 0xA0, 0xFF); }
    static QColor HoverColour() { return QColor(0x70, 0xC0, 0xFF); }
    static QColor VisitedColour() { return QColor(0x5A, 0x87, 0x80); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Recolour(const QColor& colour);

    QString target_;
    bool clicked_ = false;
    bool hovering_ = false;
    QColor currentColour_ = NormalColour();
};
