#pragma once
#include "app/window/CPetWindow.h"
#include "app/window/HLApplicationHooks.h"
#include "platform/PetWindowNames.h"

#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class Camera;
class Entity;
class LogManager;
class RenderWindow;
class Root;
class SceneManager;
class SceneNode;
} // namespace Ogre

class CPetFramePresenter;
class CMemoryResourceStreams;
class CPetRenderTarget;
class QApplication;

/// The client's 3D application: sets up the engine, the pet's transparent window and scene, runs the render
/// loop until it is ended, and tears down whatever set-up got done. Each set-up step is a virtual method.
class HLApplication
{
public:
    static constexpr const char* kWindowTitle = hl::PetWindow::kTitle;
    static constexpr const char* kRenderSystem = "OpenGL Rendering Subsystem";
    static constexpr int kInitialWidth = 640;
    static constexpr int kInitialHeight = 480;
    /// The scene node that carries the camera "PlayerCam".
    static constexpr const char* kCameraNode = "PlayerCamNode";

    explicit HLApplication(std::unique_ptr<HLApplicationHooks> hooks = nullptr);
    virtual ~HLApplication();
    HLApplication(const HLApplication&) = delete;
    HLApplication& operator=(const HLApplication&) = delete;

    /// Sets up and renders until the loop ends; false when the set-up failed and nothing was rendered.
    virtual bool go();

    /// Ends the render loop after the current frame.
    void RequestQuit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }
    /// The pet window's procedure; by default it only quits on WM_CLOSE.
    void SetMessageHandler(CPetWindow::MessageHandler handler);

    /// The care-effect widgets created at set-up, in order.
    static const std::vector<std::string>& CareWidgetNames();

    Ogre::Root* GetRoot() const { return root_.get(); }
    Ogre::Camera* GetCamera() const { return camera_; }
    Ogre::SceneManager* GetSceneManager() const { return sceneMgr_; }
    Ogre::FrameListener* GetFrameListener() const { return frameListener_.get(); }
    Ogre::RenderWindow* GetRenderWindow() const { return window_; }
    Ogre::Entity* GetDogEntity() const { return dogEntity_; }
    Ogre::SceneNode* GetDogNode() const { return dogNode_; }
    Ogre::SceneNode* GetPackNode() const { return packNode_; }
    CPetRenderTarget* GetPetTarget() const { return petTarget_.get(); }
    CPetWindow* GetPetWindow() const { return petWindow_.get(); }
    CPetFramePresenter* GetPresenter() const { return presenter_.get(); }

    virtual bool setup();

    /// Milliseconds since this process started (-1 when unknown).
    static long ProcessAgeMs();

protected:
    virtual bool configure();
    virtual void chooseSceneManager();
    virtual void createCamera();
    virtual void createFrameListener();
    virtual void createScene();
    virtual void destroyScene();
    virtual void createViewports();
    virtual void setupResources();
    virtual void createResourceListener();
    virtual void loadResources();

    void CreateModelessDialogs();
    /// Makes the dialogs the first frame did not need, after it.
    void CreatePendingDialogs();
    void DestroyModelessDialogs();

private:
    void EnsureToolkit();
    void OnFirstFrame();
    /// Gives back the resident code the start-up's shader compiles needed (see CStartupCodeRelease).
    static void ReleaseStartupCode();
    void ApplyRenderSystemOptions(Ogre::RenderSystem& renderSystem);

    std::unique_ptr<HLApplicationHooks> hooks_;
    std::unique_ptr<QApplication> ownedToolkit_;
    std::unique_ptr<Ogre::LogManager> logManager_;
    std::unique_ptr<Ogre::Root> root_;
    Ogre::Camera* camera_ = nullptr;
    Ogre::SceneManager* sceneMgr_ = nullptr;
    std::unique_ptr<Ogre::FrameListener> frameListener_;
    Ogre::RenderWindow* window_ = nullptr;
    std::string resourcePath_;
    Ogre::Entity* dogEntity_ = nullptr;
    Ogre::SceneNode* dogNode_ = nullptr;
    Ogre::SceneNode* packNode_ = nullptr;

    std::unique_ptr<CPetWindow> petWindow_;
    std::unique_ptr<CPetRenderTarget> petTarget_;
    std::unique_ptr<CPetFramePresenter> presenter_;
    std::unique_ptr<CMemoryResourceStreams> resourceStreams_;
    CPetWindow::MessageHandler messageHandler_;
    bool dogCreated_ = false;
    bool dialogsCreated_ = false;
    bool quitRequested_ = false;
};
