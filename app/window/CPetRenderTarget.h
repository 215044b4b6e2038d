#pragma once
#include <OGRE/OgreTexture.h>

#include <QImage>
#include <QRect>

#include <vector>

namespace Ogre
{
class Camera;
class RenderTexture;
class Viewport;
} // namespace Ogre

/// The off-screen picture of the pet: a render texture with alpha that the camera renders into, cleared to
/// full transparency every frame and read back into a premultiplied image for the pet window.
class CPetRenderTarget
{
public:
    static constexpr const char* kTextureName = "PetWindowTarget";
    /// Pixels added around the projected bounds: antialiased edges and rounding.
    static constexpr int kBoundsMargin = 3;

    /// Needs an initialised root with a render system.
    CPetRenderTarget(Ogre::Camera* camera, int width, int height);
    ~CPetRenderTarget();
    CPetRenderTarget(const CPetRenderTarget&) = delete;
    CPetRenderTarget& operator=(const CPetRenderTarget&) = delete;

    /// Gives the target a new size and the camera the new aspect ratio.
    void Resize(int width, int height);
    /// Copies the last rendered frame into image (resized as needed) as premultiplied ARGB.
    void ReadBack(QImage& image);

    /// Where the visible objects of the scene land on the target, in pixels (top-left origin), with a margin
    /// for antialiased edges; the whole target when an object cannot be projected, empty when nothing is
    /// visible. The pet covers a few percent of its window, so this is all that needs reading back.
    QRect VisibleBounds() const;
    /// Copies the area of the last rendered frame as stored (ARGB words, not yet clamped) into pixels,
    /// strideWords 32-bit words a row. The area lies within the target.
    void ReadArea(const QRect& area, quint32* pixels, int strideWords);
    /// Read-backs so far (one per ReadArea or ReadBack).
    int ReadCount() const { return reads_; }

    Ogre::RenderTexture* GetRenderTexture() const { return target_; }
    Ogre::Viewport* GetViewport() const { return viewport_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

private:
    static constexpr const char* kGlRenderSystem = "OpenGL Rendering Subsystem";

    void Create();
    void Destroy();

    Ogre::Camera* camera_; // the application's camera, destroyed with the scene after this target
    int width_;
    int height_;
    Ogre::TexturePtr texture_;
    Ogre::RenderTexture* target_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
    bool directRead_ = false;
    std::vector<quint32> whole_; // the whole frame, where only whole frames can be read
    int reads_ = 0;
};
