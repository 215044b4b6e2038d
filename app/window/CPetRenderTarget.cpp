#include "app/window/CPetRenderTarget.h"

#include "app/window/CPetFrameDelta.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreControllerManager.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreMaterial.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRenderSystem.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreTextureUnitState.h>
#include <OGRE/OgreViewport.h>

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/// The pixels a projected rectangle touches, with the margin for antialiased edges.
QRect PixelArea(float left, float top, float right, float bottom)
{
    const auto floorPx = [](float v) { return static_cast<int>(std::floor(std::max(v, -1e6f))); };
    const auto ceilPx = [](float v) { return static_cast<int>(std::ceil(std::min(v, 1e6f))); };
    return QRect(
        QPoint(floorPx(left) - CPetRenderTarget::kBoundsMargin, floorPx(top) - CPetRenderTarget::kBoundsMargin),
        QPoint(ceilPx(right) + CPetRenderTarget::kBoundsMargin, ceilPx(bottom) + CPetRenderTarget::kBoundsMargin));
}
/// Cameras and lights draw nothing (a camera's bounds would cover its whole frustum). Told by their classes: the
/// engine's own factories of other objects (manual objects, billboards) leave every type flag set.
bool IsCameraOrLight(const Ogre::MovableObject& object)
{
    return dynamic_cast<const Ogre::Frustum*>(&object) || dynamic_cast<const Ogre::Light*>(&object);
}
/// Poses the entity's bones for this frame's animation states, as drawing it would, without skinning its mesh: the
/// look needs where the bones are, and most frames are not drawn. A frame that is drawn poses and skins the entity
/// itself. The skeleton's mark of manually moved bones is kept, so that such a frame skins them too.
void PoseBones(Ogre::SkeletonInstance& skeleton, const Ogre::Entity& entity)
{
    const bool manualBonesMoved = skeleton.getManualBonesDirty();
    if (const Ogre::AnimationStateSet* states = entity.getAllAnimationStates())
        skeleton.setAnimationState(*states);
    skeleton._updateTransforms();
    if (manualBonesMoved)
        skeleton._notifyManualBonesDirty();
}
/// Every object attached to the nodes, the whole scene's when given the walk from its root.
std::vector<Ogre::MovableObject*> AttachedObjects(const std::vector<Ogre::SceneNode*>& nodes)
{
    std::vector<Ogre::MovableObject*> objects;
    for (Ogre::SceneNode* node : nodes)
        for (Ogre::MovableObject* object : node->getAttachedObjects())
            objects.push_back(object);
    return objects;
}
} // namespace

CPetRenderTarget::CPetRenderTarget(Ogre::Camera* camera, int width, int height)
    : camera_(camera), glDisplay_(glXGetCurrentDisplay()), glDrawable_(glXGetCurrentDrawable()),
      glContext_(glXGetCurrentContext()), width_(width), height_(height)
{
    Create();
}

void CPetRenderTarget::MakeEngineContextCurrent()
{
    if (!glContext_)
        return;
    if (QOpenGLContext* toolkit = QOpenGLContext::currentContext())
        toolkit->doneCurrent();
    if (glXGetCurrentContext() != static_cast<GLXContext>(glContext_))
        glXMakeCurrent(static_cast<Display*>(glDisplay_), glDrawable_, static_cast<GLXContext>(glContext_));
}

CPetRenderTarget::~CPetRenderTarget()
{
    Destroy();
}

void CPetRenderTarget::Create()
{
    directRead_ = Ogre::Root::getSingleton().getRenderSystem()->getName() == kGlRenderSystem;
    texture_ = Ogre::TextureManager::getSingleton().createManual(
        kTextureName, Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, width_, height_, 0,
        Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET);
    target_ = texture_->getBuffer()->getRenderTarget();
    target_->setAutoUpdated(true);
    viewport_ = target_->addViewport(camera_, 0, 0.f, 0.f, 1.f, 1.f);
    viewport_->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 0));
    // Stencil is cleared with depth although nothing uses it: the two share one buffer, and clearing all of
    // it is a plain fill where depth alone would have to keep the stencil bits of every pixel.
    viewport_->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH | Ogre::FBT_STENCIL);
    viewport_->setOverlaysEnabled(false);
    target_->addListener(this);
    rendered_ = QRect(0, 0, width_, height_);
    forceDraw_ = true; // a new texture holds no picture yet
    followed_ = false;
    followBoxFresh_ = false; // a box of another size guides nothing
    lastObjects_.clear();
    camera_->setAspectRatio(static_cast<Ogre::Real>(viewport_->getActualWidth()) /
                            static_cast<Ogre::Real>(viewport_->getActualHeight()));
}

void CPetRenderTarget::Destroy()
{
    if (!texture_)
        return;
    target_->removeListener(this);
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
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    ReadArea(QRect(0, 0, width_, height_), pixels, stride);
    // What the last frame did not draw holds older pictures.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!rendered_.contains(x, y))
                pixels[static_cast<std::ptrdiff_t>(y) * stride + x] = 0;
    CPetFrameDelta::ClampAndFindBox(pixels, width_, height_, stride);
}

void CPetRenderTarget::RequestWholeFrames()
{
    // About a second of whole frames: the object that outgrew its bounds may do so again at once.
    wholeFrames_ = kWholeFramesAfterMiss;
}

void CPetRenderTarget::FollowBox(const QRect& box)
{
    followBox_ = box;
    followBoxFresh_ = true;
}

bool CPetRenderTarget::RedrawOverProjectedBounds()
{
    if (!followed_)
        return false;
    drawProjected_ = true;
    target_->update(false);
    drawProjected_ = false;
    return true;
}

bool CPetRenderTarget::DrawsNothing(const Ogre::MovableObject& object)
{
    const auto* entity = dynamic_cast<const Ogre::Entity*>(&object);
    if (!entity || entity->getNumSubEntities() == 0)
        return false;
    for (std::size_t i = 0; i < entity->getNumSubEntities(); ++i)
    {
        const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
        Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
        if (!technique || technique->getNumPasses() == 0)
            return false;
        for (const Ogre::Pass* pass : technique->getPasses())
            if (pass->getColourWriteEnabled() || pass->getDepthWriteEnabled())
                return false;
    }
    return true;
}

void CPetRenderTarget::LeaveOutInvisibleObjects(const std::vector<Ogre::MovableObject*>& sceneObjects)
{
    for (Ogre::MovableObject* object : sceneObjects)
    {
        if (object->isVisible() && DrawsNothing(*object))
        {
            object->setVisible(false);
            leftOut_.push_back(object);
        }
    }
}

void CPetRenderTarget::preRenderTargetUpdate(const Ogre::RenderTargetEvent&)
{
    MakeEngineContextCurrent();
    Ogre::SceneNode* root = camera_->getSceneManager()->getRootSceneNode();
    // One walk of the scene a frame serves the mends, the leaving out, the look and the bounds: nothing in
    // between adds or removes nodes (the mends only take broken objects off theirs).
    const std::vector<Ogre::SceneNode*> nodes = SceneNonFiniteGuard::Walk(root);
    // Particles, texture animations and node animations advance in every frame, drawn or not, once a frame
    // however often asked. Advanced here between two mends: the particles' own places before, their bounds and
    // what the frame listeners moved after.
    guard_.Mend(nodes);
    Ogre::ControllerManager::getSingleton().updateAllControllers();
    guard_.Mend(nodes);
    const std::vector<Ogre::MovableObject*> sceneObjects = AttachedObjects(nodes);
    LeaveOutInvisibleObjects(sceneObjects);
    skipped_ = false;
    if (skipStill_ && !drawProjected_)
    {
        // The drawing of the scene applies the node animations once a frame, so a skipped frame must do it
        // here, and the look must see it.
        camera_->getSceneManager()->_applySceneAnimations();
        root->_update(true, false);
        SceneLook look = TakeLook(sceneObjects);
        if (!forceDraw_ && look.judged && lastDrawnLook_.judged && SameLook(look, lastDrawnLook_))
        {
            skipped_ = true;
            ++skippedCount_;
            viewport_->setAutoUpdated(false);
            viewportOff_ = true;
            return;
        }
        forceDraw_ = false;
        // The look posed the bones of this very frame: the drawing's own posing would repeat it.
        for (const Ogre::Entity* posed : look.posed)
        {
            auto* entity = const_cast<Ogre::Entity*>(posed); // one of the scene's, reached through its node
            if (!entity->getSkipAnimationStateUpdate())
            {
                entity->setSkipAnimationStateUpdate(true);
                posedAlready_.push_back(entity);
            }
        }
        lastDrawnLook_ = std::move(look);
    }
    ++drawn_;
    const QRect whole(0, 0, width_, height_);
    const bool boxFresh = followBoxFresh_;
    followBoxFresh_ = false; // until the frame drawn now is read back
    followed_ = false;
    if (!partial_ || wholeFrames_ > 0)
    {
        wholeFrames_ = std::max(0, wholeFrames_ - 1);
        rendered_ = whole;
        lastObjects_.clear();
        return;
    }
    // The frame's own positions: the scene graph is brought up to date before the bounds are taken (the look
    // of the frame did it already when still frames are skipped).
    if (!skipStill_ || drawProjected_)
        camera_->getSceneManager()->getRootSceneNode()->_update(true, false);
    std::vector<ObjectArea> objects;
    const QRect projected = Project(sceneObjects, &objects);
    QRect area = projected;
    if (boxFresh && !drawProjected_)
        area = FollowedArea(projected, objects);
    else
        followedInARow_ = 0;
    followed_ = area != projected;
    lastObjects_ = std::move(objects);
    lastProjection_ = camera_->getProjectionMatrix();
    lastView_ = camera_->getViewMatrix(true);
    rendered_ = area;
    if (area == whole)
        return;
    // Nothing visible: one pixel is drawn (and cleared), nothing else.
    const QRect drawn = area.isEmpty() ? QRect(0, 0, 1, 1) : area;
    const Ogre::RealRect full = camera_->getFrustumExtents();
    const auto at = [](Ogre::Real from, Ogre::Real to, int pixel, int size)
    { return from + (to - from) * static_cast<Ogre::Real>(pixel) / static_cast<Ogre::Real>(size); };
    camera_->setFrustumExtents(
        at(full.left, full.right, drawn.left(), width_), at(full.left, full.right, drawn.right() + 1, width_),
        at(full.top, full.bottom, drawn.top(), height_), at(full.top, full.bottom, drawn.bottom() + 1, height_));
    const Ogre::Real w = static_cast<Ogre::Real>(width_);
    const Ogre::Real h = static_cast<Ogre::Real>(height_);
    viewport_->setDimensions(static_cast<Ogre::Real>(drawn.x()) / w, static_cast<Ogre::Real>(drawn.y()) / h,
                             static_cast<Ogre::Real>(drawn.width()) / w, static_cast<Ogre::Real>(drawn.height()) / h);
    narrowed_ = true;
}

void CPetRenderTarget::postRenderTargetUpdate(const Ogre::RenderTargetEvent&)
{
    for (Ogre::MovableObject* object : leftOut_)
        object->setVisible(true);
    leftOut_.clear();
    for (Ogre::Entity* entity : posedAlready_)
        entity->setSkipAnimationStateUpdate(false);
    posedAlready_.clear();
    if (viewportOff_)
    {
        viewportOff_ = false;
        viewport_->setAutoUpdated(true);
    }
    if (!narrowed_)
        return;
    narrowed_ = false;
    camera_->resetFrustumExtents();
    viewport_->setDimensions(0.f, 0.f, 1.f, 1.f);
}

void CPetRenderTarget::ReadArea(const QRect& area, quint32* pixels, int strideWords, bool* rgba)
{
    ++reads_;
    if (rgba)
        *rgba = false;
    if (area.isEmpty())
        return;
    if (directRead_)
    {
        MakeEngineContextCurrent();
        // The render texture's frame buffer, read where the pet is. The GL render system renders into
        // textures upside down, so row 0 of the GL frame buffer is the top row of the picture.
        Ogre::Root::getSingleton().getRenderSystem()->_setRenderTarget(target_);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, strideWords);
        if (!readFormatKnown_)
        {
            // The layout the frame buffer keeps its pixels in can be copied out as it is; any other is
            // converted pixel by pixel inside the GL library.
            GLint format = 0, type = 0;
            glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
            glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
            readsRgba_ = format == GL_RGBA && type == GL_UNSIGNED_BYTE;
            readFormatKnown_ = true;
        }
        if (readsRgba_)
        {
            glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            if (rgba)
            {
                *rgba = true;
                glPixelStorei(GL_PACK_ROW_LENGTH, 0);
                return;
            }
            // RGBA bytes made QImage's 0xAARRGGBB words.
            for (int y = 0; y < area.height(); ++y)
            {
                quint32* row = pixels + static_cast<std::ptrdiff_t>(y) * strideWords;
                for (int x = 0; x < area.width(); ++x)
                    row[x] = CPetFrameDelta::RgbaToArgb(row[x]);
            }
        }
        else
        {
            // GL_BGRA bytes are a native 0xAARRGGBB word on a little-endian machine, QImage's ARGB32 layout.
            glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        }
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        return;
    }
    // Another render system: the engine hands out whole frames only.
    whole_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // PF_A8R8G8B8 is a native-endian 0xAARRGGBB word, the layout of QImage's ARGB32 formats.
    Ogre::PixelBox box(width_, height_, 1, Ogre::PF_A8R8G8B8, whole_.data());
    target_->copyContentsToMemory(box, box);
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * strideWords,
                    whole_.data() + static_cast<std::ptrdiff_t>(area.y() + y) * width_ + area.x(),
                    static_cast<std::size_t>(area.width()) * sizeof(quint32));
}

QRect CPetRenderTarget::FollowedArea(const QRect& area, const std::vector<ObjectArea>& objects)
{
    bool guides = !followBox_.isEmpty() && !objects.empty() && objects.size() == lastObjects_.size() &&
                  camera_->getProjectionMatrix() == lastProjection_ && camera_->getViewMatrix(true) == lastView_ &&
                  followedInARow_ < kFollowedFramesInARow;
    // Every object is the one of the last frame and lies within the margin of where it was: its pixels
    // cannot have jumped past the grown box without touching its edge.
    for (std::size_t i = 0; guides && i < objects.size(); ++i)
        guides = objects[i].object == lastObjects_[i].object &&
                 lastObjects_[i]
                     .area.adjusted(-kFollowMargin, -kFollowMargin, kFollowMargin, kFollowMargin)
                     .contains(objects[i].area);
    if (!guides)
    {
        followedInARow_ = 0;
        return area;
    }
    ++followedInARow_;
    return followBox_.adjusted(-kFollowMargin, -kFollowMargin, kFollowMargin, kFollowMargin) & area;
}

QRect CPetRenderTarget::VisibleBounds() const
{
    return Project(AttachedObjects(SceneNonFiniteGuard::Walk(camera_->getSceneManager()->getRootSceneNode())), nullptr);
}

QRect CPetRenderTarget::Project(const std::vector<Ogre::MovableObject*>& sceneObjects,
                                std::vector<ObjectArea>* objects) const
{
    const QRect whole(0, 0, width_, height_);
    const Ogre::Matrix4& projection = camera_->getProjectionMatrix();
    const Ogre::Affine3& view = camera_->getViewMatrix(true);
    float left = std::numeric_limits<float>::max(), top = left;
    float right = -left, bottom = -left;
    bool any = false;
    for (Ogre::MovableObject* object : sceneObjects)
    {
        if (!object->isVisible() || IsCameraOrLight(*object))
            continue;
        const Ogre::AxisAlignedBox& bounds = object->getWorldBoundingBox(true);
        if (bounds.isNull() || !camera_->isVisible(bounds))
            continue; // nothing of it can reach the picture
        if (bounds.isInfinite())
        {
            if (objects)
                objects->clear();
            return whole;
        }
        float objectLeft = std::numeric_limits<float>::max(), objectTop = objectLeft;
        float objectRight = -objectLeft, objectBottom = -objectLeft;
        for (const Ogre::Vector3& corner : bounds.getAllCorners())
        {
            const Ogre::Vector3 seen = view * corner;
            const Ogre::Vector4 clip = projection * Ogre::Vector4(seen.x, seen.y, seen.z, 1.f);
            if (clip.w <= camera_->getNearClipDistance() * 0.5f)
            {
                if (objects)
                    objects->clear();
                return whole; // behind or at the camera: its picture can reach anywhere
            }
            const float x = (clip.x / clip.w + 1.f) * 0.5f * static_cast<float>(width_);
            const float y = (1.f - clip.y / clip.w) * 0.5f * static_cast<float>(height_);
            objectLeft = std::min(objectLeft, x);
            objectRight = std::max(objectRight, x);
            objectTop = std::min(objectTop, y);
            objectBottom = std::max(objectBottom, y);
        }
        left = std::min(left, objectLeft);
        right = std::max(right, objectRight);
        top = std::min(top, objectTop);
        bottom = std::max(bottom, objectBottom);
        any = true;
        if (objects)
            objects->push_back({object, PixelArea(objectLeft, objectTop, objectRight, objectBottom) & whole});
    }
    if (!any)
        return QRect();
    return PixelArea(left, top, right, bottom) & whole;
}

bool CPetRenderTarget::ProjectPoint(const Ogre::Vector3& world, std::vector<float>& points) const
{
    const Ogre::Vector3 seen = camera_->getViewMatrix(true) * world;
    const Ogre::Vector4 clip = camera_->getProjectionMatrix() * Ogre::Vector4(seen.x, seen.y, seen.z, 1.f);
    if (clip.w <= camera_->getNearClipDistance() * 0.5f)
        return false;
    points.push_back((clip.x / clip.w + 1.f) * 0.5f * static_cast<float>(width_));
    points.push_back((1.f - clip.y / clip.w) * 0.5f * static_cast<float>(height_));
    return true;
}

CPetRenderTarget::SceneLook CPetRenderTarget::TakeLook(const std::vector<Ogre::MovableObject*>& sceneObjects) const
{
    SceneLook look;
    const Ogre::Matrix4& projection = camera_->getProjectionMatrix();
    const Ogre::Affine3& view = camera_->getViewMatrix(true);
    for (int i = 0; i < 16; ++i)
        look.values.push_back(projection[i / 4][i % 4]);
    for (int i = 0; i < 12; ++i)
        look.values.push_back(view[i / 4][i % 4]);
    const Ogre::ColourValue background = viewport_->getBackgroundColour();
    look.values.insert(look.values.end(), {static_cast<float>(width_), static_cast<float>(height_), background.r,
                                           background.g, background.b, background.a});
    const auto pushColour = [&look](const Ogre::ColourValue& c) {
        look.values.insert(look.values.end(), {c.r, c.g, c.b, c.a});
    };
    // An entity's look: its box's corners and its bones where they land, its materials as they stand.
    const auto judgeEntity = [&](const Ogre::Entity& entity) -> bool
    {
        const Ogre::AxisAlignedBox& local = entity.getBoundingBox();
        if (local.isInfinite())
            return false;
        const Ogre::Affine3& toWorld = entity._getParentNodeFullTransform();
        if (!local.isNull())
            for (const Ogre::Vector3& corner : local.getAllCorners())
                if (!ProjectPoint(toWorld * corner, look.points))
                    return false;
        if (entity.hasVertexAnimation())
        {
            // Morphs and poses change the mesh without moving a bone: their every step counts.
            if (const Ogre::AnimationStateSet* states = entity.getAllAnimationStates())
                for (const Ogre::AnimationState* state : states->getEnabledAnimationStates())
                    look.values.insert(look.values.end(), {state->getTimePosition(), state->getWeight()});
        }
        if (Ogre::SkeletonInstance* skeleton = entity.getSkeleton())
        {
            PoseBones(*skeleton, entity);
            look.posed.push_back(&entity);
            // A bone that only turns moves its mesh too: two points off each bone show its turn.
            const Ogre::Real reach = entity.getBoundingRadius() * 0.05f;
            for (Ogre::Bone* bone : skeleton->getBones())
            {
                const Ogre::Vector3 at = bone->_getDerivedPosition();
                const Ogre::Quaternion turn = bone->_getDerivedOrientation();
                if (!ProjectPoint(toWorld * at, look.points) ||
                    !ProjectPoint(toWorld * (at + turn * Ogre::Vector3(reach, 0, 0)), look.points) ||
                    !ProjectPoint(toWorld * (at + turn * Ogre::Vector3(0, reach, 0)), look.points))
                    return false;
            }
        }
        for (std::size_t i = 0; i < entity.getNumSubEntities(); ++i)
        {
            const Ogre::SubEntity* sub = entity.getSubEntity(i);
            look.values.push_back(sub->isVisible() ? 1.f : 0.f);
            const Ogre::MaterialPtr& material = sub->getMaterial();
            look.identities.push_back(material.get());
            Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
            if (!technique)
                continue;
            for (const Ogre::Pass* pass : technique->getPasses())
            {
                pushColour(pass->getAmbient());
                pushColour(pass->getDiffuse());
                pushColour(pass->getSelfIllumination());
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                {
                    look.values.push_back(static_cast<float>(unit->getCurrentFrame()));
                    look.identities.push_back(unit->_getTexturePtr().get()); // a texture swapped in
                    const Ogre::Matrix4& transform = unit->getTextureTransform();
                    for (int k = 0; k < 16; ++k)
                        look.values.push_back(transform[k / 4][k % 4]);
                }
            }
        }
        return true;
    };
    for (Ogre::MovableObject* object : sceneObjects)
    {
        if (!object->isVisible() || IsCameraOrLight(*object))
            continue;
        if (object->getMovableType() == Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME)
        {
            // Live particles move (their bounds may lag behind them); a system without any shows nothing.
            if (static_cast<const Ogre::ParticleSystem*>(object)->getNumParticles() > 0)
                return look;
            continue;
        }
        const Ogre::AxisAlignedBox& bounds = object->getWorldBoundingBox(true);
        if (bounds.isNull() || !camera_->isVisible(bounds))
            continue; // nothing of it reaches the picture
        look.identities.push_back(object);
        const auto* entity = dynamic_cast<const Ogre::Entity*>(object);
        // What is not an entity (manual objects, billboards) cannot be judged cheaply: it counts as moving.
        if (!entity || !judgeEntity(*entity))
            return look;
        // Objects hung on the entity's bones.
        for (const Ogre::MovableObject* child : entity->getAttachedObjects())
        {
            const auto* childEntity = dynamic_cast<const Ogre::Entity*>(child);
            if (!child->isVisible())
                continue;
            look.identities.push_back(child);
            if (!childEntity || !judgeEntity(*childEntity))
                return look;
        }
    }
    look.judged = true;
    return look;
}

bool CPetRenderTarget::SameLook(const SceneLook& a, const SceneLook& b)
{
    if (a.identities != b.identities || a.values != b.values || a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (std::fabs(a.points[i] - b.points[i]) >= 1.f)
            return false;
    return true;
}
