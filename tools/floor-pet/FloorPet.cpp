// The cheapest per-pixel transparent pet there can be: a frameless, translucent, always-on-top window that
// repaints a translucent picture of the pet's window size 30 times a second and does nothing else. The CPU
// benchmark compares the client against it.
//
//   floor-pet [width height]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kFrameMs = 33;

/// A soft blob in the lower middle, about the share of the window the pet covers.
QImage MakePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 130, 230));
    painter.drawEllipse(QRectF(width * 0.4, height * 0.6, width * 0.2, height * 0.2));
    return image;
}

class FloorWindow : public QWidget
{
public:
    FloorWindow(int width, int height)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          picture_(MakePicture(width, height))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(width, height);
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
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 480;
    if (width <= 0 || height <= 0)
    {
        std::fprintf(stderr, "usage: floor-pet [width height]\n");
        return 2;
    }
    FloorWindow window(width, height);
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&window] { window.update(); });
    timer.start(kFrameMs);
    return app.exec();
}
