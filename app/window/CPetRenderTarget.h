#pragma once
#include <OGRE/OgreRenderTargetListener.h>
#include <OGRE/OgreTexture.h>

#include <QImage>
#include <QRect>

#include <vector>

namespace Ogre
{
class Camera;
class MovableObject;
class RenderTexture;
class Viewport;
} // namespace Ogre

/// The off-screen picture of the pet: a render texture with alpha that the camera renders into, cleared to
/// full transparency every frame and read back into a premultiplied image for the pet window.
///
/// With partial frames on (the presenter's choice), each frame is drawn only where the scene's visible
/// objects project (RenderedArea): the viewport and the camera's frustum are narrowed to that rectangle for
/// the time of the update, so the software rasteriser neither clears nor bins the empty rest of the window.
/// Outside the update the camera and the viewport are the whole window, as picking expects.
///
/// Objects whose every pass writes neither colour nor depth (the physics world's invisible walls) leave no
/// trace in any frame; they are left out of each update and of its bounds, so they cost the rasteriser
/// nothing and do not force whole frames. Objects wholly outside the camera's view do not count for the
/// bounds either.
class CPetRenderTarget : public Ogre::RenderTargetListener
{
public:
    static constexpr const char* kTextureName = "PetWindowTarget";
    /// Pixels added around the projected bounds: antialiased edges and rounding.
    static constexpr int kBoundsMargin = 3;
    /// Whole frames drawn after something showed at the edge of a partial one.
    static constexpr int kWholeFramesAfterMiss = 30;

    /// Needs an initialised root with a render system.
    CPetRenderTarget(Ogre::Camera* camera, int width, int height);
    ~CPetRenderTarget() override;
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

    /// Draws each frame only where the scene projects (see the class comment).
    void SetPartialFrames(bool partial) { partial_ = partial; }
    /// The part of the target the last frame drew; pixels outside it are transparent in that frame.
    const QRect& RenderedArea() const { return rendered_; }
    /// Something showed right at the edge of the drawn part, so the bounds were too small for it: the next
    /// frames are drawn whole.
    void RequestWholeFrames();

    /// True when no pass of the object's materials writes colour or depth: drawing it changes no pixel.
    static bool DrawsNothing(const Ogre::MovableObject& object);

    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

    Ogre::RenderTexture* GetRenderTexture() const { return target_; }
    Ogre::Viewport* GetViewport() const { return viewport_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

private:
    static constexpr const char* kGlRenderSystem = "OpenGL Rendering Subsystem";

    void Create();
    void Destroy();
    /// Hides, for the time of one update, the shown objects that draw nothing.
    void LeaveOutInvisibleObjects();

    Ogre::Camera* camera_; // the application's camera, destroyed with the scene after this target
    int width_;
    int height_;
    Ogre::TexturePtr texture_;
    Ogre::RenderTexture* target_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
    bool directRead_ = false;
    bool readFormatKnown_ = false; // the GL frame buffer's own layout was asked for
    bool readsRgba_ = false;       // it keeps RGBA bytes, read as they are
    std::vector<quint32> whole_;   // the whole frame, where only whole frames can be read
    int reads_ = 0;
    bool partial_ = false;
    bool narrowed_ = false;
    int wholeFrames_ = 0;
    QRect rendered_;
    std::vector<Ogre::MovableObject*> leftOut_; // hidden for the current update only
};
