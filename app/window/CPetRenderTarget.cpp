#include "app/window/CPetRenderTarget.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include <algorithm>

CPetRenderTarget::CPetRenderTarget(Ogre::Camera* camera, int width, int height)
    : camera_(camera), width_(width), height_(height)
{
    Create();
}

CPetRenderTarget::~CPetRenderTarget()
{
    Destroy();
}

void CPetRenderTarget::Create()
{
    texture_ = Ogre::TextureManager::getSingleton().createManual(
        kTextureName, Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, width_, height_, 0,
        Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    target_ = texture_->getBuffer()->getRenderTarget();
    target_->setAutoUpdated(true);
    viewport_ = target_->addViewport(camera_, 0, 0.f, 0.f, 1.f, 1.f);
    viewport_->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
    viewport_->setClearEveryFrame(true);
    viewport_->setOverlaysEnabled(false);
    camera_->setAspectRatio(static_cast<Ogre::Real>(viewport_->getActualWidth()) /
                            static_cast<Ogre::Real>(viewport_->getActualHeight()));
}

void CPetRenderTarget::Destroy()
{
    if (!texture_)
        return;
    target_->removeAllViewports();
    Ogre::TextureManager::getSingleton().remove(texture_);
    texture_.reset();
    target_ = nullptr;
    viewport_ = nullptr;
}

void CPetRenderTarget::Resize(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    const Ogre::ColourValue background = viewport_->getBackgroundColour();
    Destroy();
    width_ = width;
    height_ = height;
    Create();
    viewport_->setBackgroundColour(background);
}

void CPetRenderTarget::ReadBack(QImage& image)
{
    if (image.width() != width_ || image.height() != height_ || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(width_, height_, QImage::Format_ARGB32_Premultiplied);
    // PF_A8R8G8B8 is a native-endian 0xAARRGGBB word, the layout of QImage's ARGB32 formats.
    Ogre::PixelBox box(width_, height_, 1, Ogre::PF_A8R8G8B8, image.bits());
    box.rowPitch = static_cast<Ogre::uint32>(image.bytesPerLine() / 4);
    target_->copyContentsToMemory(box, box);
    // Blending writes alpha as a*a while the colour gets c*a, so a colour can exceed its alpha; clamp it
    // to keep the image validly premultiplied (otherwise half-transparent edges glow when composited).
    for (int y = 0; y < height_; ++y)
    {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x)
        {
            const quint32 p = row[x];
            const quint32 a = p >> 24;
            if (a == 255)
                continue;
            const quint32 r = std::min((p >> 16) & 0xFF, a);
            const quint32 g = std::min((p >> 8) & 0xFF, a);
            const quint32 b = std::min(p & 0xFF, a);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}
