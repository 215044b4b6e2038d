#include "app/client/CClientHooks.h"

#include "app/client/CDogWindow.h"
#include "app/client/CInteractivePet.h"
#include "app/client/CInteractiveUi.h"
#include "app/net/PetRecordBindings.h"
#include "behaviour/DogStates.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/PrettyDogFramePet.h"
#include "behaviour/PrettyDogHolder.h"
#include "behaviour/ScriptRegistration.h"

#include "app/CMessageSystem.h"
#include "app/HLApplication.h"
#include "app/actions/CAvatarAction.h"
#include "app/actions/CBusDownloadGate.h"
#include "app/actions/CFileAction.h"
#include "app/actions/CHelpAction.h"
#include "app/actions/CInteractiveAction.h"
#include "app/actions/CItemRegistry.h"
#include "app/actions/CNetAction.h"
#include "app/actions/CToyAction.h"
#include "app/client/CClientBrowsers.h"
#include "app/client/CClientDialogs.h"
#include "app/client/CFrameUi.h"
#include "app/client/CMainWindowMessages.h"
#include "app/client/CNetClientHost.h"
#include "app/client/CNetFrameLink.h"
#include "app/client/CPetWindowProcedure.h"
#include "app/client/CPhysicsClientLink.h"
#include "app/entry/EntryPoint.h"
#include "app/frame/CBlenderAnimation.h"
#include "app/frame/CFullScreenDetector.h"
#include "app/frame/CPetWidgetManager.h"
#include "app/frame/CQtPetWindowHost.h"
#include "app/frame/CX11FullScreenQuery.h"
#include "app/frame/HLFrameListener.h"
#include "app/input/CPetWindowWatch.h"
#include "app/input/CQtPetInputUi.h"
#include "app/input/CSessionEndWatch.h"
#include "app/net/CNetImpl.h"
#include "app/plugins/CPluginHost.h"
#include "app/protocol/CClientProtocolHost.h"
#include "app/protocol/CProtocolHandler.h"
#include "app/protocol/CProtocolInbox.h"
#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "app/walk/CStatisticSystem.h"
#include "app/walk/CWindowTopMove.h"
#include "app/walk/CWindowTopWalkService.h"
#include "app/window/CPetRenderTarget.h"
#include "behaviour/scriptLoader.h"
#include "particleeditor/ParticleEditors.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "platform/Services.h"
#include "presentation/BodyPartPicker.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "presentation/care/CCareEffects.h"
#include "presentation/care/ParticleEffectManager.h"

#include <OGRE/OgreSceneNode.h>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
// Counts a timed wear of the item registry down by the frame time.
class CItemTimer : public IFrameService
{
public:
    void Update(const Ogre::FrameEvent& event) override { CItemRegistry::Instance().Update(event.timeSinceLastFrame); }
};

// The item registry as the avatar handler sees it.
class CAvatarRegistryItems : public IAvatarItems
{
public:
    std::string GetWornMesh(const std::string& bone) override
    {
        std::string mesh;
        CItemRegistry::Instance().GetWornMesh(mesh, bone);
        return mesh;
    }
    bool Lookup(int category, std::string& bone, int item, std::string& mesh) override
    {
        return CItemRegistry::Instance().Lookup(category, bone, static_cast<std::uint32_t>(item), mesh);
    }
    std::vector<std::string> GetMeshFiles(const std::string& mesh) override
    {
        std::vector<std::string> files;
        CItemRegistry::Instance().GetMeshFiles(files, mesh);
        return files;
    }
    bool WearTimed(int category, int item, float seconds) override
    {
        return CItemRegistry::Instance().WearTimed(category, static_cast<std::uint32_t>(item), seconds);
    }
    bool TakeOffCategory(int category) override { return CItemRegistry::Instance().TakeOffCategory(category); }
    void TakeOffAll() override { CItemRegistry::Instance().TakeOffAll(); }
    void ClearWorn() override { CItemRegistry::Instance().ClearWorn(); }
};
// URL command 23 puts the current toy body back to its start through the physics world.
class CPhysicsProtocolHost : public CClientProtocolHost
{
public:
    void ResetToyBody() override { PhysicsScene::Instance().ResetCurrentBody(); }
    void HideMainMenu() override
    {
        if (CClientBrowsers* browsers = CClientBrowsers::Current())
            browsers->HideMainMenu();
    }
    void BringMainMenuToFront() override
    {
        if (CClientBrowsers* browsers = CClientBrowsers::Current())
            browsers->BringMainMenuToFront();
    }
    void SlideOutTip() override
    {
        if (CClientBrowsers* browsers = CClientBrowsers::Current())
            browsers->StartTipSlideOut();
    }
};
} // namespace

CClientHooks::CClientHooks() = default;
CClientHooks::~CClientHooks() = default;

void CClientHooks::CreateDog(HLApplication& app)
{
    // The screen as the toolkit knows it, without a round trip to the X server on every question.
    CSystem::Instance().SetScreenSize(
        [](int& width, int& height)
        {
            const QScreen* screen = QGuiApplication::primaryScreen();
            width = screen ? screen->geometry().width() : 0;
            height = screen ? screen->geometry().height() : 0;
        });
    // The pet records live with the network client; the script host registers them with the rest.
    SetPetRecordRegistration(RegisterPetRecords);
    dogWindow_ = std::make_unique<CDogWindow>(*app.GetPetWindow());
    // The care-effect widget comes after the pet; the pet finds it by name when it stops a care effect.
    DogLinks links;
    links.stopCareEffect = [](int kind)
    {
        if (auto* care = dynamic_cast<ParticleEffectManager*>(
                CPetWidgetManager::Instance().FindWidget(ParticleEffectManager::kWidgetName)))
            care->StopEffect(kind);
    };
    PrettyDog& dog = PrettyDogHolder::Instance().CreateDog(std::move(links));
    dog.Init(app.GetDogEntity(), app.GetDogNode(), dogWindow_.get(), app.GetCamera());
    dog.initiate();
    dog.Begin();
}

void CClientHooks::CreateCareWidget(HLApplication& app, const std::string& widgetName)
{
    // The bath widget is not part of the client yet; the care widget starts a bath without it.
    if (widgetName != ParticleEffectManager::kWidgetName)
        return;
    auto care = std::make_unique<ParticleEffectManager>(app.GetSceneManager(), app.GetCamera());
    CAvatarAction::Instance().SetCareEffects(std::make_unique<CCareEffects>(*care));
    CPetWidgetManager::Instance().AddWidget(std::move(care));
}

CClientDialogs& CClientHooks::JoinDialogs(HLApplication& app)
{
    dialogs_ = std::make_unique<CClientDialogs>(CNetImpl::Instance(), CSystemSetting::Instance(), CSystem::Instance(),
                                                CMessageSystem::Instance());
    CClientDialogs::PetWindow petWindow;
    petWindow.applySize = [&app](int width, int height)
    {
        CQtPetWindowHost(*app.GetPetWindow(), [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); })
            .Resize(width, height);
        return CSystem::Instance().PostToMainWindow(WM_COMMAND, CSetupDlg::kBringBackCommand, 0);
    };
    petWindow.postCommand = [](unsigned command)
    { return CSystem::Instance().PostToMainWindow(WM_COMMAND, command, 0); };
    dialogs_->Register(std::move(petWindow));
    // The main menu and the tip window. Their pages' "tumblekin://" links go through the URL opener, which
    // hands the client's own links to the protocol inbox in-process.
    browsers_ = std::make_unique<CClientBrowsers>(CSystem::Instance().GetJumpServer(), "../Content",
                                                  [](const std::string& url)
                                                  {
                                                      if (hl::IUrlOpener* urls = hl::Services::current().urls)
                                                          urls->open(url);
                                                  });
    return *dialogs_;
}

void CClientHooks::DestroyDog()
{
    PrettyDogHolder::Instance().DestroyDog();
    dogWindow_.reset();
}

void CClientHooks::Disconnect()
{
    CNetImpl::Instance().Disconnect();
}

#include <cstring>

std::unique_ptr<Ogre::FrameListener> CClientHooks::CreateFrameListener(HLApplication& app)
{
    HLFrameServices services;
    services.jumpServer = CSystem::Instance().GetJumpServer();
    services.window = std::make_unique<CQtPetWindowHost>(*app.GetPetWindow(),
                                                         [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); });
    services.animation = std::make_unique<CBlenderAnimation>(CAnimationBlenderWithEffects::Instance());

    // The frame loop watches the pet server session and restores it. Nothing connects at start-up: the
    // login dialog's login thread makes the first connection, and with NOCONNECT (settings `offline`)
    // the first frame shows no login dialog and every network call refuses.
    static CNetClientHost netHost; // outlives the render loop, the only place the client calls its host
    CNetImpl& net = CNetImpl::Instance();
    net.SetHost(&netHost);
    services.network = std::make_unique<CNetFrameLink>(net);
    // The dialogs: the first frame shows the login dialog, the close asks the exit question.
    CClientDialogs& dialogs = JoinDialogs(app);
    services.ui = std::make_unique<CFrameUi>(dialogs);
    netHost.SetDialogs(&dialogs);
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        services.pet = std::make_unique<PrettyDogFramePet>(*dog);
    // The plug-in libraries of the install root's "plugin" folder, loaded once; the frame listener drives them
    // and, when it goes, deletes them and frees their libraries.
    auto plugins = std::make_unique<CPluginHost>(&CMessageSystem::Instance());
    plugins->Load(CSystem::Instance().GetWorkDirectory() + "/plugin");
    services.plugins = std::move(plugins);

    auto hooks = std::make_shared<PetWindowHooks>();
    hooks->window = static_cast<HWND>(app.GetPetWindow()->winId());
    hooks->downloadServer = CSystem::Instance().GetJumpServer();
    hooks->callScript = [](const std::string& function) { scriptLoader::Instance().CallFunction(function, nullptr); };
    // The physics world sees every message first while a toy body or a soap bubble exists.
    hooks->physics = [window = hooks->window](UINT m, WPARAM w, LPARAM l)
    { NxOgreFrameListener::ProcessMessage(PhysicsScene::Instance().GetFrameListener(), window, m, w, l); };
    hooks->exitDialog = [&dialogs] { return dialogs.RunExitDialog(); };
    // URL-protocol commands: from other programs as WM_COPYDATA, and the client's own "tumblekin://" links
    // in-process, queued from whatever thread opened them and handled on the render thread each frame.
    static CPhysicsProtocolHost protocolHost;
    protocolHost.loginThroughDialog = [&dialogs](const std::string& name, const std::string& password)
    { dialogs.LoginAs(name, password); };
    // The particle editors join the modeless dialogs; URL action 16 "edit" shows the first.
    ParticleEditors::Join();
    static CProtocolHandler protocolHandler(CMessageSystem::Instance(), protocolHost, "../Content");
    hooks->protocol = [](HWND window, const std::string& text) { protocolHandler.HandlDogProtocal(window, text); };
    static CProtocolInbox protocolInbox(hooks->window, hooks->protocol);
    if (auto* opener = dynamic_cast<hl::XdgUrlOpener*>(hl::Services::current().urls))
        opener->tumblekinHook = [](const std::string& url) { return protocolInbox.Post(url); };
    services.services.push_back(protocolInbox.FrameService());
    const CPetWindowProcedure procedure(hooks);

    // Messages for the pet window, from our own threads and from other programs, reach its procedure
    // on the render thread first thing each frame.
    auto messages = std::make_unique<CMainWindowMessages>(kPetWindowClass, procedure);
    CMainWindowMessages* queue = messages.get();
    CSystem::Instance().SetMainWindow(
        1, [queue](UINT m, WPARAM w, LPARAM l) { return queue->Post(m, w, l); },
        [&app]
        {
            const QRect r = app.GetPetWindow()->geometry();
            return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        });
    app.SetMessageHandler(procedure);
    services.services.push_back(std::move(messages));
    // The session's end arrives as SIGTERM; the frame loop turns it into WM_QUERYENDSESSION.
    CSessionEndWatch::InstallSignalHandler();
    services.services.push_back(
        std::make_unique<CSessionEndWatch>([queue](UINT m, WPARAM w, LPARAM l) { queue->Post(m, w, l); }));
    // The window's moves and the cursor resting on it, which the toolkit does not report as such.
    services.services.push_back(std::make_unique<CPetWindowWatch>(
        std::make_unique<CQtPetWindowHost>(*app.GetPetWindow(),
                                           [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); }),
        [](std::uint32_t now)
        {
            HLFrameListener* frame = HLFrameListener::Current();
            return frame && frame->Input().HoverDue(now);
        },
        procedure));
    services.services.push_back(std::make_unique<CFullScreenDetector>(
        std::make_unique<CX11FullScreenQuery>(), [queue](UINT m, WPARAM w, LPARAM l) { queue->Post(m, w, l); }));

    // The wearable items the scripts declare, with their timed wear counted down every frame.
    CItemRegistry::Instance().Build(scriptLoader::Instance());
    services.services.push_back(std::make_unique<CItemTimer>());

    // The walk along a window top the pet was set down on: it follows the feet, the scripts move the pet.
    CWindowTopMove& walk = CWindowTopMove::Instance();
    walk.SetWindow(std::make_unique<CQtPetWindowHost>(*app.GetPetWindow(),
                                                      [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); }));
    CWindowTopMove::Context walkContext;
    walkContext.callScript = [](const std::string& function)
    {
        if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
            dog->Scripts().CallFunction(function, dog);
    };
    walkContext.lastFunction = []
    {
        PrettyDog* dog = PrettyDogHolder::Instance().GetDog();
        return dog ? dog->Scripts().GetLastFunction() : std::string();
    };
    walkContext.sequenceFinished = []
    {
        PrettyDog* dog = PrettyDogHolder::Instance().GetDog();
        return dog && dog->IsSequenceFinished();
    };
    walkContext.sizePreset = [] { return CSystemSetting::Instance().sizePreset; };
    walk.SetContext(std::move(walkContext));
    services.services.push_back(std::make_unique<CWindowTopWalkService>(walk));
    // The statistics log lives in Binaries; its user filter and upload names read the logged-in user.
    CStatisticSystem::Instance().SetFolder(CSystem::Instance().GetWorkDirectory() + "/Binaries");
    CStatisticSystem::Instance().SetUserRecord([] { return CNetImpl::Instance().GetPetUser(); });

    // The avatar handler runs first in every dispatch. The body-part picker asks it, through the bus, to hang
    // the part meshes on the pet's bones; the care-effect widget hands it the care
    // and particle effects when it is created.
    CAvatarAction& avatar = CAvatarAction::Instance();
    avatar.Attach(app.GetSceneManager());
    avatar.SetWindow(hooks->window);
    avatar.SetItems(std::make_unique<CAvatarRegistryItems>());
    avatar.SetDownloadGate(std::make_unique<CBusDownloadGate>(CMessageSystem::Instance()));
    BodyPartPicker& picker = BodyPartPicker::Instance();
    picker.SetSceneManager(app.GetSceneManager());
    picker.SetWindowSize([] { return CSystemSetting::Instance().windowSize; });
    CMessageSystem::Instance().AddHandler(&avatar);

    auto listener = std::make_unique<HLFrameListener>(app.GetRenderWindow(), app.GetPackNode(), std::move(services));
    listener->Input().GetContext().petWindow = hooks->window;
    // The arrow keys turn the pet about its own vertical axis.
    listener->Input().GetContext().turnPet = [&app](float radians)
    {
        if (Ogre::SceneNode* node = app.GetDogNode())
            node->yaw(Ogre::Radian(radians));
    };
    listener->Input().SetUi(std::make_unique<CQtPetInputUi>(*app.GetPetWindow()));
    // A pet set down on a window top walks between that window's ends.
    listener->Input().GetContext().onSetDown = [](const RECT& window)
    {
        CWindowTopMove& walk = CWindowTopMove::Instance();
        walk.SetLeftEdge(static_cast<int>(window.left));
        walk.SetRightEdge(static_cast<int>(window.right));
        walk.ResetTurns();
    };

    CInteractiveAction& interactive = CInteractiveAction::Instance();
    interactive.SetWindow(hooks->window);
    interactive.SetPetWindowHost(std::make_unique<CQtPetWindowHost>(*app.GetPetWindow(), [&app](int w, int h)
                                                                    { app.GetPetTarget()->Resize(w, h); }));
    interactive.SetLoginCheck([&net] { return net.IsLoggedIn(); });
    interactive.SetJumpContext(
        [&net]
        {
            JumpUrlContext context;
            context.jumpServer = CSystem::Instance().GetJumpServer();
            context.version = CSystem::Instance().GetVersionString();
            const PetUser& user = *net.GetPetUser();
            context.userId = user.id;
            context.password.assign(user.passwordDigest, strnlen(user.passwordDigest, sizeof user.passwordDigest));
            return context;
        });
    interactive.SetUi(std::make_unique<CInteractiveUi>(&dialogs));
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        interactive.SetPet(std::make_unique<CInteractivePet>(*dog, app.GetDogEntity(), app.GetDogNode(),
                                                             dogWindow_.get(), app.GetCamera()));
    CMessageSystem& bus = CMessageSystem::Instance();
    // Content files that may be missing are fetched through the file handler.
    interactive.SetDownloadGate(std::make_unique<CBusDownloadGate>(bus));
    bus.SetFrameHandler(&interactive);

    // The dispatch order: CAvatarAction (registered above, first), then these four; the frame handler last.
    CFileAction::Instance().SetInstallRoot(CSystem::Instance().GetWorkDirectory());
    CToyAction::Instance().SetPetRecord([&net] { return net.GetPetDog(); });
    bus.AddHandler(&CNetAction::Instance());
    // Scripts' "protocal" command lines take the same path as the server's command of that name.
    CHelpAction::Instance().SetCommandHandler([](const std::string& line)
                                              { CNetImpl::Instance().OnCommand("protocal", line); });
    bus.AddHandler(&CHelpAction::Instance());
    bus.AddHandler(&CFileAction::Instance());
    bus.AddHandler(&CToyAction::Instance());
    return listener;
}

void CClientHooks::LinkPhysics(HLApplication& app, Ogre::FrameListener* /*owner*/)
{
    PhysicsScene& physics = PhysicsScene::Instance();
    physics.Links().selectTrayIcon = [] { CNetImpl::Instance().SelectTrayIcon(); };
    auto link = std::make_unique<CPhysicsClientLink>(app.GetPetWindow(), static_cast<HWND>(app.GetPetWindow()->winId()),
                                                     [] { return HLFrameListener::Current(); });
    CPhysicsClientLink* owner = link.get(); // owned by the physics scene with its listener
    physics.SetPetWindow(std::move(link));
    physics.SetRoot(app.GetRoot());
    physics.SetRenderWindow(app.GetRenderWindow());
    physics.SetSceneManager(app.GetSceneManager());
    physics.SetCamera(app.GetCamera());
    physics.SetDogNode(app.GetDogNode());
    // Without a physics engine this posts the graphics error 3024 (wParam 3) and builds nothing.
    physics.Initialize();
    physics.CreateFrameListener(owner);
}

void CClientHooks::UnlinkPhysics()
{
    PhysicsScene::Instance().Shutdown();
}
