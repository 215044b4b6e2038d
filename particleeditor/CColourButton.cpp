/*
 * A push button that paints itself in its current colour and opens a colour dialog when clicked.
 * Pick marks the colour as the user's choice, SetColour clears that mark, and both repaint through
 * Paint.
 */
#include "particleeditor/CColourButton.h"

#include <QColorDialog>

CColourButton::CColourButton(QWidget* parent) : QPushButton(parent)
{
    setMinimumWidth(60);
    connect(this, &QPushButton::clicked, this,
            [this]
            {
                const QColor chosen = QColorDialog::getColor(colour_, this);
                // A cancelled dialog returns an invalid colour, so the colour and the picked flag
                // stay unchanged.
                if (chosen.isValid())
                    Pick(chosen);
            });
    Paint();
}

void CColourButton::SetColour(const QColor& colour)
{
    colour_ = colour;
    picked_ = false;
    Paint();
}

void CColourButton::Pick(const QColor& colour)
{
    colour_ = colour;
    picked_ = true;
    Paint();
}

void CColourButton::Paint()
{
    setStyleSheet(QString("background-color: %1; border: 1px solid #555;").arg(colour_.name()));
    setToolTip(QString("%1 %2 %3").arg(colour_.red()).arg(colour_.green()).arg(colour_.blue()));
}
