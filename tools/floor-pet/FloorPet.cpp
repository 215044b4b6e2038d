// The cheapest per-pixel transparent pet there can be: a frameless, translucent, always-on-top window that
// repaints a translucent picture of the pet's window size 30 times a second and does nothing else. The CPU
// benchmark compares the client against it. With --animated it is the floor of an animated 2D pet instead: the
// picture is drawn anew each frame, a blob that walks to and fro and breathes, and then repainted.
//
//   floor-pet [--animated] [width height]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kFrameMs = 33;

/// A soft blob in the lower middle, about the share of the window the pet covers; frame moves it along.
void DrawPicture(QImage& image, int frame)
{
    const double width = image.width();
    const double height = image.height();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 130, 230));
    // About four seconds from one side and back, and a breath a second.
    const double walk = std::sin(frame * 2.0 * M_PI / 120.0);
    const double breath = 1.0 + 0.03 * std::sin(frame * 2.0 * M_PI / 30.0);
    painter.drawEllipse(QRectF(width * (0.4 + 0.25 * walk), height * 0.6, width * 0.2 * breath, height * 0.2 / breath));
}

class FloorWindow : public QWidget
{
public:
    FloorWindow(int width, int height, bool animated)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          picture_(width, height, QImage::Format_ARGB32_Premultiplied), animated_(animated)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(width, height);
        DrawPicture(picture_, 0);
    }

    void NextFrame()
    {
        if (animated_)
            DrawPicture(picture_, ++frame_);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
    bool animated_;
    int frame_ = 0;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool animated = argc > 1 && std::strcmp(argv[1], "--animated") == 0;
    const int first = animated ? 2 : 1;
    const int width = argc > first + 1 ? std::atoi(argv[first]) : 640;
    const int height = argc > first + 1 ? std::atoi(argv[first + 1]) : 480;
    if (width <= 0 || height <= 0)
    {
        std::fprintf(stderr, "usage: floor-pet [--animated] [width height]\n");
        return 2;
    }
    FloorWindow window(width, height, animated);
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&window] { window.NextFrame(); });
    timer.start(kFrameMs);
    return app.exec();
}
