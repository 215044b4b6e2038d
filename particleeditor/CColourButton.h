#pragma once

#include <QColor>
#include <QPushButton>

/// A push button that shows a colour and lets the user pick another. It remembers whether the colour
/// shown was picked by the user since the last time it was set from a template.
class CColourButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CColourButton(QWidget* parent = nullptr);

    void SetDefaultColour(const QColor& colour) { defaultColour_ = colour; }
    const QColor& DefaultColour() const { return defaultColour_; }
    /// Shows a colour read from a template; the button is no longer picked.
    void SetColour(const QColor& colour);
    /// As if the user had picked this colour.
    void Pick(const QColor& colour);
    const QColor& Colour() const { return colour_; }
    bool Picked() const { return picked_; }

private:
    void Paint();

    QColor defaultColour_ = Qt::black;
    QColor colour_ = Qt::black;
    bool picked_ = false;
};
