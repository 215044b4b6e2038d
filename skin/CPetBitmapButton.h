#pragma once
#include <QAbstractButton>
#include <QBasicTimer>
#include <QFont>
#include <QString>
#include <QStringList>

class CImageStrip;

/// The skinned push button: one frame of a shared image strip for each look (normal, pushed, hover,
/// disabled, selected), its caption painted on the face, and an optional red flashing frame. It acts once
/// per click: `clicked` fires when the left button is released inside it after a press on it; `pressed`
/// alone fires at the press (for the few controls where holding matters).
class CPetBitmapButton : public QAbstractButton
{
public:
    /// Style bits: hover looks instead of keyboard focus, three-dimensional edges, size to the image,
    /// shared strip, auto-repeat. Every button of the client uses kHover | kAutoSize | kSharedList.
    enum Style : unsigned
    {
        kHover = 0x01,
        kEdge = 0x02,
        kDoubleEdge = 0x04,
        kAutoSize = 0x08,
        kSharedList = 0x10,
        kAutoRepeat = 0x20,
        kDefaultStyle = kHover | kAutoSize | kSharedList,
    };
    enum ImageIndex
    {
        kNormal,
        kPushed,
        kFocusOrHover,
        kDisabled,
        kSelected,
    };

    explicit CPetBitmapButton(QWidget* parent = nullptr, unsigned style = kDefaultStyle);

    /// Stores the strip (shared, not owned); with auto-size the button takes one frame's size. Returns the
    /// previous strip.
    const CImageStrip* SetImageList(const CImageStrip* strip);
    const CImageStrip* ImageList() const { return strip_; }
    /// -1 leaves an index as it is.
    void SetImages(int normal, int pushed = -1, int focusOrHover = -1, int disabled = -1, int selected = -1);
    int Image(ImageIndex which) const { return images_[which]; }

    /// The tip shown while the mouse rests on the button (also over an inactive window); empty: none.
    void SetTooltipText(const QString& text);
    const QString& TooltipText() const { return tooltipText_; }

    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    /// On: the red frame shows for a second and hides for the next, until switched off.
    void SetFlash(bool flash);
    bool IsFlashing() const { return flashing_; }
    bool IsFlashTimerRunning() const { return flashTimer_.isActive(); }

    /// The frame a paint would draw now (-1 when none): pushed while held down, hover while the mouse is
    /// over it, disabled when disabled; else normal, or selected when it is selected.
    int ChosenImage() const;
    bool IsMouseOver() const { return mouseOver_; }

    /// How a caption is drawn on a face of `size`: in the 12-pixel caption font on one line when it fits; in
    /// two lines when the face is tall enough for them; else on one line in the largest smaller font that fits.
    /// Trailing blanks take no room.
    struct CaptionLayout
    {
        QFont font;
        QStringList lines;
    };
    static CaptionLayout LayOutCaption(const QString& caption, QSize size);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    unsigned style_;
    const CImageStrip* strip_ = nullptr;
    int images_[5] = {-1, -1, -1, -1, -1};
    bool mouseOver_ = false;
    bool selected_ = false;
    bool flashing_ = false;
    QString tooltipText_;
    QBasicTimer flashTimer_;
};
