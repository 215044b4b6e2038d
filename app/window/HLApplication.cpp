#include "app/window/HLApplication.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/window/CMemoryResourceStreams.h"
#include "app/window/CPetFramePresenter.h"
#include "app/window/CPetRenderTarget.h"
#include "app/window/CRasteriserThreads.h"
#include "app/window/CStartupCodeRelease.h"
#include "content/HuskyScale.h"
#include "particlefx/QuorParticleScriptGuard.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "particlefx/QuorScriptLoader.h"
#include "platform/CConsole.h"
#include "presentation/CAnimationBlenderWithEffects.h"

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRenderSystem.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include <QApplication>
#include <QTimer>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
constexpr unsigned kPlainLoopPauseMs = 30;
/// The first frames after the first may still compile a shader or two (props, effects shown early).
constexpr int kSecondCodeReleaseMs = 5000;

/// The render-system options of the design, under the names the GL render system gives them. Options
/// without a GL counterpart ("Allow NVPerfHUD", "Floating-point mode") are left out; the per-pixel
/// transparent window is the render texture behind the pet window.
struct RenderOption
{
    const char* name;
    const char* value;
};

const RenderOption kRenderOptions[] = {
    {"Full Screen", "No"},           {"VSync", "Yes"}, {"Video Mode", "640 x 480"}, {"Colour Depth", "32"},
    {"sRGB Gamma Conversion", "No"},
};

constexpr const char* kAntiAliasingOption = "FSAA";
constexpr const char* kAntiAliasingPreferred = "NonMaskable";

/// The pet's props: entity, mesh and node under the pet node.
struct PropNode
{
    const char* node;
    const char* entity;
    const char* mesh;
    Ogre::Vector3 position;
    Ogre::Vector3 scale;
    bool visible;
};

const PropNode kProps[] = {
    {"ShadowNode", "ShadowMesh", "Shadow.mesh", {0.f, -0.02f, -0.3f}, {0.135f, 1.f, 0.135f}, true},
    {"BowlNode", "BowlMesh", "goupen.mesh", {0.f, 0.f, -1.11f}, {0.018f, 0.018f, 0.018f}, false},
};

/// The GL render system plug-in is the only part of the program that links libGL, and the engine loads it into
/// the global scope: the web pages' engine, started with the first page, resolves its GL entry points there.
/// The engine unloads its plug-ins when it shuts down, but the pages' engine stops its GL thread only at the
/// toolkit's end, after that. So the library, once loaded, stays mapped until the process ends.
void KeepGlLibraryLoaded()
{
    dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

void Log(const std::string& line)
{
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(line);
}
} // namespace

HLApplication::HLApplication(std::unique_ptr<HLApplicationHooks> hooks)
    : hooks_(hooks ? std::move(hooks) : std::make_unique<HLApplicationHooks>())
{
    messageHandler_ = [this](const hl::WindowMessage& message) -> LRESULT
    {
        if (message.message == WM_CLOSE)
            RequestQuit();
        return 0;
    };
}

HLApplication::~HLApplication()
{
    if (dogCreated_)
        hooks_->DestroyDog();
    hooks_->UnlinkPhysics();
    if (frameListener_)
    {
        root_->removeFrameListener(frameListener_.get());
        frameListener_.reset();
    }
    // Widgets, effects and the plug-in's objects go while their scene manager is still there.
    if (root_ && sceneMgr_)
        hooks_->ReleaseScene(*this);
    if (presenter_)
    {
        root_->removeFrameListener(presenter_.get());
        presenter_.reset();
    }
    petTarget_.reset();
    root_.reset(); // shuts the engine down and closes its hidden window
    Quor::QuorParticleValueCheck::setReport(nullptr);
    logManager_.reset();
    petWindow_.reset();
    hooks_->Disconnect();
    DestroyModelessDialogs();
}

const std::vector<std::string>& HLApplication::CareWidgetNames()
{
    static const std::vector<std::string> names = {"ParticleEffectManager", "FoamParticleEffectManager"};
    return names;
}

void HLApplication::SetMessageHandler(CPetWindow::MessageHandler handler)
{
    messageHandler_ = std::move(handler);
    if (petWindow_)
        petWindow_->SetMessageHandler(messageHandler_);
}

bool HLApplication::go()
{
    if (!setup())
        return false;
    root_->startRendering();
    destroyScene();
    return true;
}

bool HLApplication::setup()
{
    // Where the start-up goes, in Ogre.log: the pet's first frame is what the user waits for.
    std::string steps = "HLApplication: set-up steps, ms after the start:";
    const auto mark = [&steps](const char* step)
    { steps += std::string(" ") + step + " " + std::to_string(ProcessAgeMs()); };
    // Too late when the toolkit already opened GL on the display; the entry point does it first.
    CRasteriserThreads::Limit();
    EnsureToolkit();
    mark("toolkit");
    // Our own log manager keeps Ogre.log out of the console; the root uses the one that exists.
    if (!Ogre::LogManager::getSingletonPtr())
    {
        logManager_ = std::make_unique<Ogre::LogManager>();
        logManager_->createLog(resourcePath_ + "Ogre.log", true, false);
    }
    // A particle value held back from the content is told on the console, where a user looks when an effect is off.
    Quor::QuorParticleValueCheck::setReport([](const std::string& line)
                                            { CConsole::Instance().WriteLine(line, "light red"); });
    root_ = std::make_unique<Ogre::Root>(resourcePath_ + "plugins.cfg", resourcePath_ + "ogre.cfg",
                                         resourcePath_ + "Ogre.log");
    KeepGlLibraryLoaded();
    // Before the resource groups compile the content's particle scripts: one bad value of an update would
    // otherwise end every start.
    Quor::QuorParticleScriptGuard::install();
    // A script the engine's parser refuses costs that script, not the start.
    Quor::QuorScriptLoader::install();
    mark("plug-ins");
    setupResources();
    if (!configure())
        return false;
    mark("window");
    chooseSceneManager();
    createCamera();
    createViewports();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    createResourceListener();
    loadResources();
    mark("resources");
    createScene();
    mark("scene");
    createFrameListener();
    mark("frame-listener");
    for (const std::string& name : CareWidgetNames())
        hooks_->CreateCareWidget(*this, name);
    hooks_->LinkPhysics(*this, frameListener_.get());
    CreateModelessDialogs();
    mark("widgets");
    Log(steps);
    return true;
}

void HLApplication::EnsureToolkit()
{
    if (!QCoreApplication::instance())
    {
        static int argc = 1;
        static char name[] = "Hearthling";
        static char* argv[] = {name, nullptr};
        ownedToolkit_ = std::make_unique<QApplication>(argc, argv);
    }
    // Lua and the printf-style numbers rely on '.' as decimal point whatever the toolkit chose.
    std::setlocale(LC_NUMERIC, "C");
}

void HLApplication::ApplyRenderSystemOptions(Ogre::RenderSystem& renderSystem)
{
    const Ogre::ConfigOptionMap& options = renderSystem.getConfigOptions();
    if (auto aa = options.find(kAntiAliasingOption); aa != options.end())
    {
        for (const Ogre::String& value : aa->second.possibleValues)
        {
            if (value.find(kAntiAliasingPreferred) != Ogre::String::npos)
            {
                renderSystem.setConfigOption(kAntiAliasingOption, value);
                break;
            }
        }
    }
    for (const RenderOption& option : kRenderOptions)
        if (options.count(option.name))
            renderSystem.setConfigOption(option.name, option.value);
}

bool HLApplication::configure()
{
    Ogre::RenderSystem* renderSystem = root_->getRenderSystemByName(kRenderSystem);
    if (!renderSystem)
    {
        Log(std::string("HLApplication: render system \"") + kRenderSystem + "\" is not loaded");
        return false;
    }
    try
    {
        ApplyRenderSystemOptions(*renderSystem);
        root_->setRenderSystem(renderSystem);
        root_->initialise(false);
        // The engine renders off screen; its own window only carries the GL context.
        Ogre::NameValuePairList params{{"hidden", "true"}};
        window_ = root_->createRenderWindow(kWindowTitle, kInitialWidth, kInitialHeight, false, &params);
        window_->setAutoUpdated(false);
    }
    catch (const Ogre::Exception& e)
    {
        Log("HLApplication: the render window cannot be set up: " + e.getDescription());
        return false;
    }
    petWindow_ = std::make_unique<CPetWindow>(QString::fromUtf8(kWindowTitle), kInitialWidth, kInitialHeight);
    petWindow_->SetMessageHandler(messageHandler_);
    petWindow_->show();
    return true;
}

void HLApplication::chooseSceneManager()
{
    sceneMgr_ = root_->createSceneManager("DefaultSceneManager", "Tumblekin_SceneMgr");
}

void HLApplication::createCamera()
{
    camera_ = sceneMgr_->createCamera("PlayerCam");
    camera_->setNearClipDistance(0.1f);
    // The engine places cameras through a scene node of their own.
    Ogre::SceneNode* cameraNode = sceneMgr_->getRootSceneNode()->createChildSceneNode(kCameraNode);
    cameraNode->setFixedYawAxis(true);
    cameraNode->attachObject(camera_);
}

void HLApplication::createViewports()
{
    petTarget_ = std::make_unique<CPetRenderTarget>(camera_, kInitialWidth, kInitialHeight);
}

void HLApplication::setupResources()
{
    Ogre::ConfigFile config;
    config.load(resourcePath_ + "resources.cfg", "\t:=", true);
    for (const auto& section : config.getSettingsBySection())
        for (const auto& setting : section.second)
            Ogre::ResourceGroupManager::getSingleton().addResourceLocation(setting.second, setting.first, section.first,
                                                                           false);
}

void HLApplication::createResourceListener()
{
    resourceStreams_ = std::make_unique<CMemoryResourceStreams>();
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(resourceStreams_.get());
}

void HLApplication::loadResources()
{
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

void HLApplication::createScene()
{
    sceneMgr_->setAmbientLight(Ogre::ColourValue(1.f, 1.f, 1.f, 1.f));

    packNode_ = sceneMgr_->getRootSceneNode()->createChildSceneNode("DogPackNode");
    packNode_->setInheritScale(false);
    Ogre::SceneNode* lookAt = packNode_->createChildSceneNode("DogLookatNode");

    Ogre::SceneNode* cameraNode = camera_->getParentSceneNode();
    cameraNode->setPosition(5.f, 0.5f, 0.f);
    cameraNode->lookAt(lookAt->_getDerivedPosition(), Ogre::Node::TS_WORLD);

    Ogre::Animation::setDefaultInterpolationMode(Ogre::Animation::IM_SPLINE);

    dogEntity_ = sceneMgr_->createEntity("DogMesh", "dog_hsq.mesh");
    CAnimationBlenderWithEffects::Instance().Init(dogEntity_, "c_Stand");

    dogNode_ = packNode_->createChildSceneNode("DogNode", Ogre::Vector3(0.f, -0.9f, 0.6f));
    dogNode_->setInheritScale(true);
    dogNode_->setScale(Ogre::Vector3(kHuskySceneScale));
    dogNode_->attachObject(dogEntity_);

    for (const PropNode& prop : kProps)
    {
        Ogre::Entity* entity = sceneMgr_->createEntity(prop.entity, prop.mesh);
        Ogre::SceneNode* node = dogNode_->createChildSceneNode(prop.node, prop.position);
        node->attachObject(entity);
        node->setScale(prop.scale);
        if (!prop.visible)
            node->setVisible(false, false); // the node's own objects only; its children stay as they are
    }

    packNode_->setPosition(0.f, 0.f, 0.f);
    petTarget_->GetViewport()->setBackgroundColour(Ogre::ColourValue(0.f, 0.f, 0.f, 0.f));

    hooks_->CreateDog(*this);
    dogCreated_ = true;
}

void HLApplication::createFrameListener()
{
    // The pet window takes double clicks as it is; the toolkit reports them without a class style.
    frameListener_ = hooks_->CreateFrameListener(*this);
    if (frameListener_)
        root_->addFrameListener(frameListener_.get());
    presenter_ = std::make_unique<CPetFramePresenter>(*petTarget_, *petWindow_, [this] { return !quitRequested_; });
    petTarget_->SetPartialFrames(true);
    petTarget_->SetSkipStillFrames(true);
    // SIGUSR1's handler is in place from the program's first line (InstallCountSignal).
    CPetFramePresenter::InstallCountSignal();
    // Until the client's frame listener paces the frames, the loop leaves the processor a pause of its own.
    presenter_->SetPauseMs(frameListener_ ? 0 : kPlainLoopPauseMs);
    presenter_->SetFirstFrameHandler([this] { OnFirstFrame(); });
    root_->addFrameListener(presenter_.get());
}

void HLApplication::destroyScene() {}

void HLApplication::ReleaseStartupCode()
{
    const std::size_t bytes = CStartupCodeRelease::Release(CStartupCodeRelease::ShaderCompilerLibraries());
    if (bytes)
        Log("HLApplication: the shader compiler's code is no longer held resident (" + std::to_string(bytes >> 20) +
            " MiB mapped)");
}

void HLApplication::OnFirstFrame()
{
    const long ms = ProcessAgeMs();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const long cpuMs = static_cast<long>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
    // The processor time tells a slow start from a busy machine.
    const std::string line = "HLApplication: the pet's first frame is on screen " + std::to_string(ms) +
                             " ms after the start (" + std::to_string(cpuMs) + " ms of processor time)";
    Log(line);
    // On the console too: start-up time is what the user sees first.
    std::fprintf(stderr, "%s\n", line.c_str());
    ReleaseStartupCode();
    CreatePendingDialogs();
    // Nothing of the application is touched, so the timer may outlive it.
    QTimer::singleShot(kSecondCodeReleaseMs, [] { ReleaseStartupCode(); });
}

long HLApplication::ProcessAgeMs()
{
    // The kernel counts the process's start in clock ticks since boot.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i)
    {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks))
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long long ticks = sysconf(_SC_CLK_TCK);
    const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return static_cast<long>(nowMs - static_cast<long long>(startTicks) * 1000 / ticks);
}

void HLApplication::CreateModelessDialogs()
{
    const HWND window = petWindow_ ? static_cast<HWND>(petWindow_->winId()) : 0;
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    if (const auto first = hooks_->FirstFrameDialogs())
        registry.CreateFirst(*first, window);
    else
        registry.CreateAll(window);
    dialogsCreated_ = true;
}

void HLApplication::CreatePendingDialogs()
{
    if (!CModelessDialogRegistry::Instance().HasPending())
        return;
    // One dialog a frame once the pet is up: the pet goes on moving while the rest of the windows are made.
    // A dialog asked for before its turn is made at once (with the others still pending).
    auto* timer = new QTimer(petWindow_.get());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, timer]
                     {
                         if (!dialogsCreated_ || !CModelessDialogRegistry::Instance().CreateNextPending())
                         {
                             timer->stop();
                             timer->deleteLater();
                             Log("HLApplication: the modeless dialogs are made, " + std::to_string(ProcessAgeMs()) +
                                 " ms after the start");
                         }
                     });
    timer->start();
}

void HLApplication::DestroyModelessDialogs()
{
    if (dialogsCreated_)
        CModelessDialogRegistry::Instance().DestroyAll();
    dialogsCreated_ = false;
}
