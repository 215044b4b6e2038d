#pragma once
#include <QLabel>

#include <functional>

/// The link-style text of the login dialog: underlined, blue, a hand cursor, drawn on its dialog's paper. A
/// click opens nothing itself; it only tells its dialog (through `onClick`).
class CPetHyperLink : public QLabel
{
public:
    explicit CPetHyperLink(const QString& text, QWidget* parent = nullptr);

    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};
