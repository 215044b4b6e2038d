#pragma once

#include <OgreImage.h>
#include <OgreRoot.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ogre
{
class Camera;
class Entity;
class LogManager;
class RenderTexture;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Quor
{
class QuorParticleEffect;
class QuorParticleSystem;
} // namespace Quor

// Renders the husky of the generated content, like the client's scene (white ambient light,
// fully transparent background), with OGRE's GL render system into an alpha render texture.
// Needs an X display (Xvfb is enough).
class PostureRenderer
{
public:
    // Portrait: a close look from the pet's right side. Client: the client's own camera, from
    // (5, 0.5, 0) towards the pack node, as the pet window shows the pet.
    enum class View
    {
        Portrait,
        Client
    };

    PostureRenderer(const std::string& contentDir, const std::string& pluginDir, unsigned width, unsigned height,
                    View view = View::Portrait);
    ~PostureRenderer();
    PostureRenderer(const PostureRenderer&) = delete;
    PostureRenderer& operator=(const PostureRenderer&) = delete;

    // One frame of the animation at the time, with the coat material; RGBA bytes, straight alpha.
    Ogre::Image Render(const std::string& animation, float time, const std::string& coat = "dog_hsq");

    // One frame of a built-in effect of the particle plug-in (`Quor::EffectTemplate`), played on the pet's
    // node and run for `seconds` of frames of 1/30 s; `style` is the halo's colour (0 yellow, 1 silver). The
    // pet is drawn too when `withPet` is set. RGBA bytes, straight alpha. The effect stops afterwards, and
    // the next call of the same effect waits until its particles died out.
    Ogre::Image RenderEffect(int effectTemplate, int style, float seconds, bool withPet);

    // Every animation of the pet with its length in seconds.
    std::vector<std::pair<std::string, float>> Animations() const;

    static void SavePng(Ogre::Image image, const std::string& path);

private:
    Ogre::Image ReadBack();

    std::unique_ptr<Ogre::LogManager> mLogs;
    std::unique_ptr<Ogre::Root> mRoot;
    Ogre::SceneManager* mScene = nullptr;
    Ogre::Camera* mCamera = nullptr;
    Ogre::Entity* mDog = nullptr;
    Ogre::Entity* mShadow = nullptr;
    Ogre::SceneNode* mDogNode = nullptr;
    std::unique_ptr<Quor::QuorParticleSystem> mParticles;
    std::map<int, Quor::QuorParticleEffect*> mEffects;
    Ogre::RenderTexture* mTarget = nullptr;
    std::string mContentDir;
    unsigned mWidth;
    unsigned mHeight;
};
