/*
 * Gives every wizard page a vertical layout with fixed margins and spacing, a pale yellow fill
 * over its whole area, and a helper that appends word-wrapped labels.
 */
#include "renewhand/ui/CStepPage.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CStepPage::CStepPage(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(16, 12, 16, 12);
    layout_->setSpacing(6);
}

void CStepPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF, 0xFF, 0xCC));
}

QLabel* CStepPage::AddText(const QString& text)
{
    auto* label = new QLabel(text, this);
    // The transparent background lets the page's yellow fill show through each label.
    label->setStyleSheet("color: black; background: transparent;");
    label->setWordWrap(true);
    layout_->addWidget(label);
    return label;
}
