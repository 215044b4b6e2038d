#pragma once
#include "renewhand/CWizardSteps.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

/// A wizard page: a child of the frame over its page area, painted in the pages' pale yellow.
class CStepPage : public QWidget, public CAdvPage
{
public:
    explicit CStepPage(QWidget* parent);
    void SetShown(bool shown) override { setVisible(shown); }

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Appends a static text.
    QLabel* AddText(const QString& text);
    QVBoxLayout* Layout() { return layout_; }

private:
    QVBoxLayout* layout_;
};
