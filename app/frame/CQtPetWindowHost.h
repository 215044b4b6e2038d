#pragma once
#include "app/window/IPetWindowHost.h"

#include <functional>

class QWidget;

/// The pet window as a toolkit window: geometry from Qt, the desktop from the window's screen.
class CQtPetWindowHost : public IPetWindowHost
{
public:
    /// Resizes the engine's picture of the window (render target and camera aspect) to a new size.
    using PictureResizer = std::function<void(int width, int height)>;

    /// The window outlives this host (the application owns both and deletes the frame listener first).
    CQtPetWindowHost(QWidget& window, PictureResizer resizePicture);

    RECT WindowRect() override;
    RECT DesktopRect() override;
    void Move(int left, int top) override;
    void Resize(int width, int height) override;
    void SetTopmost(bool topmost) override;
    void SetShown(bool shown) override;

private:
    QWidget& window_;
    PictureResizer resizePicture_;
};
