#pragma once
#include <QPixmap>

/// A horizontal strip of equal frames (a button's looks side by side). The frame width is the strip's
/// width divided by the frame count, truncated.
class CImageStrip
{
public:
    CImageStrip() = default;
    CImageStrip(QPixmap strip, int frames) : strip_(std::move(strip)), frames_(frames > 0 ? frames : 1) {}

    static int FrameWidth(int stripWidth, int frames) { return frames > 0 ? stripWidth / frames : 0; }

    bool IsNull() const { return strip_.isNull(); }
    int Frames() const { return frames_; }
    QSize FrameSize() const { return QSize(FrameWidth(strip_.width(), frames_), strip_.height()); }
    /// Frame `index`; a null pixmap for an index outside the strip.
    QPixmap Frame(int index) const
    {
        if (IsNull() || index < 0 || index >= frames_)
            return QPixmap();
        const QSize size = FrameSize();
        return strip_.copy(index * size.width(), 0, size.width(), size.height());
    }
    const QPixmap& Strip() const { return strip_; }

private:
    QPixmap strip_;
    int frames_ = 1;
};
