#pragma once

#include <OgreImage.h>
#include <OgreRoot.h>

#include <memory>
#include <string>

namespace Ogre
{
class Camera;
class Entity;
class LogManager;
class RenderTexture;
class SceneManager;
} // namespace Ogre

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

    static void SavePng(Ogre::Image image, const std::string& path);

private:
    std::unique_ptr<Ogre::LogManager> mLogs;
    std::unique_ptr<Ogre::Root> mRoot;
    Ogre::SceneManager* mScene = nullptr;
    Ogre::Camera* mCamera = nullptr;
    Ogre::Entity* mDog = nullptr;
    Ogre::RenderTexture* mTarget = nullptr;
    unsigned mWidth;
    unsigned mHeight;
};
