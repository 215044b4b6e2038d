#pragma once
#include "app/window/SceneNonFiniteGuard.h"

#include <OGRE/OgreMatrix4.h>
#include <OGRE/OgreRenderTargetListener.h>
#include <OGRE/OgreTexture.h>

#include <QImage>
#include <QRect>

#include <vector>

namespace Ogre
{
class Camera;
class Entity;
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
/// The drawn part also follows the pet from frame to frame: the tight box of the visible pixels the last
/// frame showed (FollowBox), grown by kFollowMargin and kept within the projected bounds, is all the next
/// frame draws. The skinned pet's bounds hold every pose it can take, several times what one pose covers.
/// Whatever makes the last box no guide draws over the projected bounds: the first frame, a resize, a frame
/// not read back, a camera that moved, an object that appeared, vanished or moved past the margin, and one
/// frame in kFollowedFramesInARow. A followed frame that shows something at its edge is drawn again over the
/// projected bounds at once (RedrawOverProjectedBounds), before it is shown.
///
/// With still frames skipped (the presenter's choice), a frame is drawn only when what it would show moved by a
/// pixel since the last drawn frame (SceneLook): the camera, the target's size, the set of visible objects,
/// their materials, and where the corners of their boxes and the pet's bones land on the target. A frame in
/// which nothing moved keeps the last picture: no clear, no draw, no read-back. Live particles and objects
/// whose look cannot be judged cheaply (manual objects, billboards) count as moving while they are visible.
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
    /// Pixels added around the last frame's box of visible pixels where the drawn part follows the pet: more
    /// than an animated pose or a walking pet moves in one frame.
    static constexpr int kFollowMargin = 20;
    /// Followed frames in a row before one is drawn over the projected bounds again: whatever the checks miss
    /// shows within a second.
    static constexpr int kFollowedFramesInARow = 30;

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
    /// strideWords 32-bit words a row. The area lies within the target. Given rgba, a frame buffer that keeps
    /// RGBA bytes is copied as it is and *rgba says so (the caller swaps red and blue in its own pass over them).
    void ReadArea(const QRect& area, quint32* pixels, int strideWords, bool* rgba = nullptr);
    /// Read-backs so far (one per ReadArea or ReadBack).
    int ReadCount() const { return reads_; }

    /// Draws each frame only where the scene projects (see the class comment).
    void SetPartialFrames(bool partial) { partial_ = partial; }
    /// The part of the target the last frame drew; pixels outside it are transparent in that frame.
    const QRect& RenderedArea() const { return rendered_; }
    /// Something showed right at the edge of the drawn part, so the bounds were too small for it: the next
    /// frames are drawn whole.
    void RequestWholeFrames();
    /// The tight box of the visible pixels of the frame just drawn, as read back: where the next frame draws.
    void FollowBox(const QRect& box);
    /// True when the last frame drew only around the last box (less than the projected bounds).
    bool LastFrameFollowed() const { return followed_; }
    /// Draws the current frame again over the projected bounds, when the last one drew less; false when it
    /// drew them already. For a followed frame that showed something at its edge.
    bool RedrawOverProjectedBounds();

    /// Skips the drawing of frames in which nothing moved by a pixel (see the class comment).
    void SetSkipStillFrames(bool skip) { skipStill_ = skip; }
    /// True when the last update kept the picture before it: nothing moved, nothing was drawn.
    bool LastFrameSkipped() const { return skipped_; }
    /// Frames drawn and frames kept as they were (skipped) so far.
    long DrawnFrames() const { return drawn_; }
    long SkippedFrames() const { return skippedCount_; }
    /// Draws the next frame whatever moved (something changed that the look does not see).
    void ForceNextFrame() { forceDraw_ = true; }

    /// Makes the engine's GL context current again when the toolkit left one of its own current (a window
    /// that drew with GL): the toolkit's is let go first, so that the toolkit makes it current again before it
    /// draws next instead of drawing into the engine's. Done before each update and each read-back.
    void MakeEngineContextCurrent();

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
    /// Hides, for the time of one update, the shown objects among the scene's that draw nothing.
    void LeaveOutInvisibleObjects(const std::vector<Ogre::MovableObject*>& sceneObjects);
    /// A visible object and where its bounds land on the target.
    struct ObjectArea
    {
        const Ogre::MovableObject* object;
        QRect area;
    };
    /// VisibleBounds of the scene's objects; objects gets each visible object's own area, or is cleared where
    /// an object cannot be projected.
    QRect Project(const std::vector<Ogre::MovableObject*>& sceneObjects, std::vector<ObjectArea>* objects) const;
    /// Where what the frame shows lands on the target, as far as it can be judged: compared point by point with
    /// the look of the last drawn frame, a pixel's difference anywhere means the frame must be drawn.
    struct SceneLook
    {
        std::vector<const void*> identities;    // visible objects and their materials, in walk order
        std::vector<float> points;              // projected points, x then y, in pixels
        std::vector<float> values;              // what must match exactly: camera, size, colours
        bool judged = false;                    // false: something moves or cannot be judged
        std::vector<const Ogre::Entity*> posed; // entities whose bones it posed for this frame
    };
    /// The look of the visible objects (after the invisible ones were left out).
    SceneLook TakeLook(const std::vector<Ogre::MovableObject*>& sceneObjects) const;
    /// True when the two looks differ by less than a pixel everywhere.
    static bool SameLook(const SceneLook& a, const SceneLook& b);
    /// Projects a world point to target pixels; false when it lies behind the camera.
    bool ProjectPoint(const Ogre::Vector3& world, std::vector<float>& points) const;
    /// The part of area the frame draws when it follows the last box, or area itself.
    QRect FollowedArea(const QRect& area, const std::vector<ObjectArea>& objects);

    Ogre::Camera* camera_; // the application's camera, destroyed with the scene after this target
    // The engine's GL context (current when the target is made) and where it draws; GLX types, kept opaque.
    void* glDisplay_;
    unsigned long glDrawable_;
    void* glContext_;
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
    bool followed_ = false;
    bool drawProjected_ = false;  // the redraw of the current frame
    QRect followBox_;             // the visible pixels of the last frame read back
    bool followBoxFresh_ = false; // ...and that frame was the last drawn
    int followedInARow_ = 0;
    Ogre::Matrix4 lastProjection_ = Ogre::Matrix4::ZERO; // the camera of the last partial frame
    Ogre::Affine3 lastView_ = Ogre::Affine3::IDENTITY;
    std::vector<ObjectArea> lastObjects_;
    std::vector<Ogre::MovableObject*> leftOut_; // hidden for the current update only
    std::vector<Ogre::Entity*> posedAlready_;   // posed by the look: the drawing does not pose them again
    bool skipStill_ = false;
    bool skipped_ = false;
    bool forceDraw_ = true; // the first frame, and after a new texture
    bool viewportOff_ = false;
    long drawn_ = 0;
    long skippedCount_ = 0;
    SceneNonFiniteGuard guard_;
    SceneLook lastDrawnLook_;
};
