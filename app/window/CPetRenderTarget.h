#pragma once
#include <OGRE/OgreTexture.h>

#include <QImage>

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

    /// Needs an initialised root with a render system.
    CPetRenderTarget(Ogre::Camera* camera, int width, int height);
    ~CPetRenderTarget();
    CPetRenderTarget(const CPetRenderTarget&) = delete;
    CPetRenderTarget& operator=(const CPetRenderTarget&) = delete;

    /// Gives the target a new size and the camera the new aspect ratio.
    void Resize(int width, int height);
    /// Copies the last rendered frame into image (resized as needed) as premultiplied ARGB.
    void ReadBack(QImage& image);

    Ogre::RenderTexture* GetRenderTexture() const { return target_; }
    Ogre::Viewport* GetViewport() const { return viewport_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

private:
    void Create();
    void Destroy();

    Ogre::Camera* camera_; // the application's camera, destroyed with the scene after this target
    int width_;
    int height_;
    Ogre::TexturePtr texture_;
    Ogre::RenderTexture* target_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
};
