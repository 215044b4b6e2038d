#pragma once
#include <QImage>
#include <QSize>
#include <vector>

namespace hl
{
/// Patchwarden's own pictures, drawn in code: the update window's background and the splash's frames.
class Artwork
{
public:
    static QImage UpdateBackground(QSize size);
    /// The splash animation: a husky head nodding while paw prints walk past, on a transparent background.
    static std::vector<QImage> SplashFrames(int count);
    static constexpr int kSplashFrames = 8;
};
} // namespace hl
