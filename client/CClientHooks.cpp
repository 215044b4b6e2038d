#include "client/CClientHooks.h"

#include "app/net/PetRecordBindings.h"
#include "behaviour/DogStates.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/PrettyDogHolder.h"
#include "behaviour/ScriptRegistration.h"
#include "client/CDogWindow.h"
#include "client/CInteractivePet.h"
#include "client/CInteractiveUi.h"
#include "client/PrettyDogFramePet.h"
#include "client/X11ScriptDesktop.h"

#include "app/avatar/CAvatarAction.h"
#include "app/entry/EntryPoint.h"
#include "app/frame/CBlendMaskService.h"
#include "app/frame/CBlenderAnimation.h"
#include "app/frame/CDisplayLossWatch.h"
#include "app/frame/CFullScreenDetector.h"
#include "app/frame/CPetWindowWatch.h"
#include "app/frame/CQtPetWindowHost.h"
#include "app/frame/CSessionEndWatch.h"
#include "app/frame/CX11FullScreenQuery.h"
#include "app/frame/HLFrameListener.h"
#include "app/handlers/CFileAction.h"
#include "app/handlers/CHelpAction.h"
#include "app/handlers/CItemRegistry.h"
#include "app/handlers/CNetAction.h"
#include "app/handlers/CToyAction.h"
#include "app/input/CBusDownloadGate.h"
#include "app/input/CInteractiveAction.h"
#include "app/input/CQtPetInputUi.h"
#include "app/menu/CMenuCommandDispatcher.h"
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
#include "app/window/HLApplication.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "care/CCareEffects.h"
#include "care/FoamParticleEffectManager.h"
#include "care/ParticleEffectManager.h"
#include "client/CClientBrowsers.h"
#include "client/CClientDialogs.h"
#include "client/CClientGuideWindows.h"
#include "client/CClientInteractiveUi.h"
#include "client/CClientMenus.h"
#include "client/CClientPetBars.h"
#include "client/CClientPetInputUi.h"
#include "client/CClientWiring.h"
#include "client/CFrameUi.h"
#include "client/CGamePadLink.h"
#include "client/CGuideHighlightFrame.h"
#include "client/CMainWindowMessages.h"
#include "client/CNetClientHost.h"
#include "client/CNetFrameLink.h"
#include "client/CPetQuestion.h"
#include "client/CPetWindowProcedure.h"
#include "client/CPhysicsClientLink.h"
#include "client/CToyRegistryLink.h"
#include "client/CToyWindowsLink.h"
#include "particleeditor/ParticleEditors.h"
#include "physics/NxOgreFrameListener.h"
#include "physics/PhysicsScene.h"
#include "physics/toys/CToySystem.h"
#include "platform/Services.h"
#include "platform/desktop/IDesktopQuery.h"
#include "platform/tetherline/PetDog.h"
#include "presentation/BodyPartPicker.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "presentation/CPetWidgetManager.h"
#include "presentation/sound/SoundManager.h"
#include "ui/CMessageDlg.h"
#include "ui/guide/CPetUserGuide.h"

#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreSceneNode.h>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <luabind/luabind.hpp>

#include <cstring>

namespace
{
// Counts a timed wear of the item registry down by the frame time.
class CItemTimer : public IFrameService
{
public:
    void Update(const Ogre::FrameEvent& event) override { CItemRegistry::Instance().Update(event.timeSinceLastFrame); }
};

// The sound manager's timed sounds: started and stopped by the frame time.
class CSoundTimer : public IFrameService
{
public:
    void Update(const Ogre::FrameEvent& event) override { SoundManager::Instance().Update(event.timeSinceLastFrame); }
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
// URL command 23 puts the current toy body back to its start through the physics world; the main menu and
// the tip window are the hooks' browsers, which outlive the protocol host.
class CPhysicsProtocolHost : public CClientProtocolHost
{
public:
    explicit CPhysicsProtocolHost(CClientBrowsers& browsers) : browsers_(browsers) {}
    void ResetToyBody() override { PhysicsScene::Instance().ResetCurrentBody(); }
    void HideMainMenu() override { browsers_.HideMainMenu(); }
    void BringMainMenuToFront() override { browsers_.BringMainMenuToFront(); }
    void SlideOutTip() override { browsers_.StartTipSlideOut(); }

private:
    CClientBrowsers& browsers_;
};
// The care effects with the bath's tool bar, which comes up under the pet when a bath starts. The bars
// outlive the care effects (the widgets go first at the release).
class CClientCareEffects : public CCareEffects
{
public:
    CClientCareEffects(ParticleEffectManager& care, CClientPetBars& bars) : CCareEffects(care), bars_(bars) {}
    void ShowBathDialog() override { bars_.ShowBathNearPet(); }

private:
    CClientPetBars& bars_;
};
// The frame loop's view of the user guide, which lives as long as the network client's host. The guide's
// highlight frame is an engine object: it goes with the frame loop, before the engine does.
class CGuideFrameLink : public IFrameGuide
{
public:
    CGuideFrameLink(CPetUserGuide& guide, CClientGuideWindows& windows) : guide_(guide), windows_(windows) {}
    ~CGuideFrameLink() override { windows_.SetHighlightFrame(nullptr); }
    bool IsRunning() override { return guide_.IsRunning(); }
    void UpdateTasks() override { guide_.UpdateTasks(); }

private:
    CPetUserGuide& guide_;
    CClientGuideWindows& windows_;
};
// The pet window's input with the question that leaves a running guide task (Escape or Q).
class CGuideInputUi : public CClientPetInputUi
{
public:
    CGuideInputUi(QWidget& window, CPetUserGuide& guide) : CClientPetInputUi(window), window_(window), guide_(guide) {}
    void AskAbortGuide() override
    {
        if (CPetQuestion(&window_).Ask("您正在学习操作翻滚仔,是否放弃此次任务？", 1))
            guide_.Abort();
    }

private:
    QWidget& window_;
    CPetUserGuide& guide_;
};
} // namespace

/// The services the hooks hand out by reference. They live from the frame listener's creation until the scene
/// is released, so nothing that points at them outlives them.
struct CClientHooks::Services
{
    explicit Services(CClientBrowsers& browsers) : protocolHost(browsers) {}

    CNetClientHost netHost;
    CPhysicsProtocolHost protocolHost;
    CProtocolHandler protocolHandler{CMessageSystem::Instance(), protocolHost, "../Content"};
    std::unique_ptr<CProtocolInbox> protocolInbox;
    /// The guide; its windows are the hooks' (dialogs live until the dialogs go).
    std::unique_ptr<CPetUserGuide> guide;
    /// The menus and the tray icon, owned among the frame listener's services; the pet window's hooks reach
    /// them through this slot, which is emptied when the scene is released.
    std::shared_ptr<CClientMenus*> menus = std::make_shared<CClientMenus*>(nullptr);
};

namespace
{
/// How long the end of the session waits for the settings save.
constexpr int kSessionEndSaveMs = 3000;
// What is left of a few seconds when the main thread never took the session's end.
constexpr int kSessionEndBackstopSaveMs = 1500;

std::unique_ptr<CQtPetWindowHost> PetWindowHost(HLApplication& app)
{
    return std::make_unique<CQtPetWindowHost>(*app.GetPetWindow(),
                                              [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); });
}

// The ask bubble and the shaped message follow the pet's window.
std::unique_ptr<CClientGuideWindows> MakeGuideWindows(HLApplication& app)
{
    CClientGuideWindows::Context context;
    context.petWindow = [&app]
    {
        const QRect r = app.GetPetWindow()->frameGeometry();
        return ScreenRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    context.jumpServer = CSystem::Instance().GetJumpServer();
    context.contentRoot = "../Content";
    context.command = [](const std::string& url)
    {
        if (hl::IUrlOpener* urls = hl::Services::current().urls)
            urls->open(url);
    };
    return std::make_unique<CClientGuideWindows>(std::move(context), CMessageSystem::Instance());
}

// The main menu asks before it closes during a guide task; the guide lives until the scene is released, when
// the hooks are taken back.
CMainMenuAxDlg::GuideCheck MainMenuGuideCheck(CPetUserGuide& guide)
{
    CMainMenuAxDlg::GuideCheck check;
    check.running = [&guide] { return guide.IsRunning(); };
    check.pageOpen = [&guide] { return guide.IsRunning() && guide.IsPageShown() && !guide.IsUrlEnded(); };
    check.confirm = [](const std::string& text)
    {
        CMessageDlg question;
        question.Show("", text.c_str(), 1);
        return question.Confirmed();
    };
    check.stop = [&guide] { guide.Stop(); };
    return check;
}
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
    // Scripts measure the screen where the sequence player checks its edges.
    // Their exit request (a failing DogBegin makes one before the pet window exists) waits for the window.
    scriptLoader::Instance().SetDesktop(std::make_unique<X11ScriptDesktop>(
        []
        {
            return Ogre::Vector2(static_cast<float>(CSystem::Instance().GetScreenWidth()),
                                 static_cast<float>(CSystem::Instance().GetScreenHeight()));
        },
        [early = exitRequestedEarly_]
        {
            if (!CSystem::Instance().PostExitRequest())
                *early = true;
        }));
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
    links.pushPetRecord = [](lua_State* L) { luabind::object(L, CNetImpl::Instance().GetPetDog()).push(L); };
    PrettyDog& dog = PrettyDogHolder::Instance().CreateDog(std::move(links));
    dog.Init(app.GetDogEntity(), app.GetDogNode(), dogWindow_.get(), app.GetCamera());
    dog.initiate();
    dog.Begin();
}

void CClientHooks::CreateCareWidget(HLApplication& app, const std::string& widgetName)
{
    if (widgetName == FoamParticleEffectManager::kWidgetName)
    {
        // The bath widget, after the care widget: the care widget hands each bath over to it.
        BathLinks bathLinks;
        // The right click on the pet during a bath gets the menus' refusal, so both menus say the same.
        bathLinks.refusePetMenu = []
        {
            if (CClientMenus* menus = CClientMenus::Current())
                menus->TellBathing();
        };
        CPetWidgetManager::Instance().AddWidget(
            std::make_unique<FoamParticleEffectManager>(app.GetSceneManager(), app.GetCamera(), std::move(bathLinks)));
        return;
    }
    if (widgetName != ParticleEffectManager::kWidgetName)
        return;
    CareLinks links;
    // The washing tools follow the point on the pet under the cursor, measured against the pet window.
    links.cursorFraction = [](HWND window, float& x, float& y)
    {
        POINT cursor{};
        RECT rect{};
        IDesktopQuery& desktop = IDesktopQuery::Current();
        if (!desktop.CursorPosition(cursor) || !desktop.WindowRect(window, rect) || rect.right <= rect.left ||
            rect.bottom <= rect.top)
            return false;
        x = static_cast<float>(cursor.x - rect.left) / static_cast<float>(rect.right - rect.left);
        y = static_cast<float>(cursor.y - rect.top) / static_cast<float>(rect.bottom - rect.top);
        return true;
    };
    // The bath's tool bar follows the bath frame by frame. The bars are made with the dialogs, before the
    // widgets, and outlive them.
    CClientPetBars& bars = *petBars_;
    links.showBathDialog = [&bars](bool show) { bars.ShowBathDuringBath(show); };
    auto care = std::make_unique<ParticleEffectManager>(app.GetSceneManager(), app.GetCamera(), std::move(links));
    CAvatarAction::Instance().SetCareEffects(std::make_unique<CClientCareEffects>(*care, bars));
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
    // The bars by the pet. A shortcut click asks the user guide first, while the guide exists.
    // The shortcut bar puts the pet window on top as it comes up under it.
    petBars_ = std::make_unique<CClientPetBars>(
        [this](int id) { return services_ && services_->guide ? services_->guide->FilterInput(id, 0, 0) : 0; },
        [&app]
        {
            // An open menu stands over the pet until it is closed (where the pet comes from, it holds the frames).
            if (QApplication::activePopupWidget())
                return;
            QWidget* pet = app.GetPetWindow();
            CQtPetWindowHost(*pet, [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); }).SetTopmost(true);
            pet->raise();
        });
    return *dialogs_;
}

void CClientHooks::DestroyDog()
{
    PrettyDogHolder::Instance().DestroyDog();
    dogWindow_.reset();
}

void CClientHooks::ReleaseScene(HLApplication& /*app*/)
{
    // Handlers and singletons first let go of what they were lent: the care effects, the pet's entity and
    // nodes, the pet window and the frame listener's message queue, which is already gone.
    CAvatarAction::Instance().Detach();
    BodyPartPicker::Instance().SetSceneManager(nullptr);
    CInteractiveAction& interactive = CInteractiveAction::Instance();
    interactive.SetPet(nullptr);
    interactive.SetPetWindowHost(nullptr);
    interactive.SetUi(nullptr);
    CWindowTopMove::Instance().SetWindow(nullptr);
    CSystem::Instance().SetMainWindow(0, nullptr, nullptr);
    // Then the widgets, and with the care widget the particle plug-in's system, its effect manager and every
    // effect, while the scene manager they belong to is still there.
    CPetWidgetManager::Instance().DestroyWidgets();
    // Last the services: nothing may reach them from another thread or a URL once they are gone.
    if (auto* opener = dynamic_cast<hl::XdgUrlOpener*>(hl::Services::current().urls))
        opener->tumblekinHook = nullptr;
    CNetImpl::Instance().SetHost(nullptr);
    if (browsers_)
        browsers_->SetMainMenuGuideCheck({});
    if (guideWindows_)
        guideWindows_->SetMessageClosedHandler(nullptr);
    if (services_)
        *services_->menus = nullptr;
    services_.reset();
}

void CClientHooks::Disconnect()
{
    CNetImpl::Instance().Disconnect();
}

std::optional<std::vector<std::string>> CClientHooks::FirstFrameDialogs()
{
    // Online the first frame shows the login dialog; offline it shows no dialog at all.
    if (CSystemSetting::Instance().offline)
        return std::vector<std::string>{};
    return std::vector<std::string>{"CLoginDlg"};
}

std::unique_ptr<Ogre::FrameListener> CClientHooks::CreateFrameListener(HLApplication& app)
{
    JoinDialogs(app);
    services_ = std::make_unique<Services>(*browsers_);
    HLFrameServices services;
    services.jumpServer = CSystem::Instance().GetJumpServer();
    services.window = PetWindowHost(app);
    services.animation = std::make_unique<CBlenderAnimation>(CAnimationBlenderWithEffects::Instance());
    LinkNetwork(app, services);
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        services.pet = std::make_unique<PrettyDogFramePet>(*dog);
    LinkPlugins(services);
    // The toy registry takes the pet's frame while a toy holds it.
    services.toys = std::make_unique<CToyRegistryLink>();

    const std::shared_ptr<PetWindowHooks> hooks = MakeWindowHooks(app);
    LinkProtocol(*hooks, services);
    const CPetWindowProcedure procedure(hooks);
    LinkWindowMessages(app, procedure, services);
    LinkItems(services);
    LinkWalk(app, services);
    LinkAvatar(app, hooks->window);

    wiring_.RequireWindowHooks(*hooks);
    wiring_.RequireFrameServices(services);
    wiring_.Require("CClientMenus", *services_->menus != nullptr);
    auto listener = std::make_unique<HLFrameListener>(app.GetRenderWindow(), app.GetPackNode(), std::move(services));
    listener->Input().GetContext().petWindow = hooks->window;
    // The arrow keys turn the pet about its own vertical axis.
    listener->Input().GetContext().turnPet = [&app](float radians)
    {
        if (Ogre::SceneNode* node = app.GetDogNode())
            node->yaw(Ogre::Radian(radians));
    };
    listener->Input().SetUi(std::make_unique<CGuideInputUi>(*app.GetPetWindow(), *services_->guide));
    // A pet set down on a window top walks between that window's ends.
    listener->Input().GetContext().onSetDown = [](const RECT& window)
    {
        CWindowTopMove& walk = CWindowTopMove::Instance();
        walk.SetLeftEdge(static_cast<int>(window.left));
        walk.SetRightEdge(static_cast<int>(window.right));
        walk.ResetTurns();
    };

    LinkInteractive(app, hooks->window);
    RegisterHandlers();
    return listener;
}

void CClientHooks::LinkNetwork(HLApplication& app, HLFrameServices& services)
{
    // The frame loop watches the pet server session and restores it. Nothing connects at start-up: the
    // login dialog's login thread makes the first connection, and with NOCONNECT (settings `offline`)
    // the first frame shows no login dialog and every network call refuses.
    CNetImpl& net = CNetImpl::Instance();
    net.SetHost(&services_->netHost);
    services.network = std::make_unique<CNetFrameLink>(net);
    // The dialogs: the first frame shows the login dialog, the close asks the exit question.
    CClientDialogs& dialogs = *dialogs_;
    services_->netHost.SetDialogs(&dialogs);
    // The user guide: tasks from the server, stepped by the frame loop while a user is logged in.
    if (!guideWindows_)
        guideWindows_ = MakeGuideWindows(app);
    services.ui = std::make_unique<CFrameUi>(dialogs, *browsers_, *guideWindows_);
    if (app.GetSceneManager() && app.GetPackNode())
        guideWindows_->SetHighlightFrame(
            std::make_unique<CGuideHighlightFrame>(*app.GetSceneManager(), *app.GetPackNode()));
    services_->guide = std::make_unique<CPetUserGuide>(guideWindows_->Windows(), CMessageSystem::Instance());
    CPetUserGuide* guide = services_->guide.get();
    guideWindows_->SetMessageClosedHandler([guide] { guide->SetMessageClosed(true); });
    services_->netHost.SetGuide(services_->guide.get());
    browsers_->SetMainMenuGuideCheck(MainMenuGuideCheck(*services_->guide));
    services.guide = std::make_unique<CGuideFrameLink>(*services_->guide, *guideWindows_);
}

void CClientHooks::LinkPlugins(HLFrameServices& services)
{
    // The plug-in libraries of the install root's "plugin" folder, loaded once; the frame listener drives them
    // and, when it goes, deletes them and frees their libraries.
    auto plugins = std::make_unique<CPluginHost>(&CMessageSystem::Instance());
    plugins->Load(CSystem::Instance().GetWorkDirectory() + "/plugin");
    services.plugins = std::move(plugins);
}

std::shared_ptr<PetWindowHooks> CClientHooks::MakeWindowHooks(HLApplication& app)
{
    auto hooks = std::make_shared<PetWindowHooks>();
    hooks->window = static_cast<HWND>(app.GetPetWindow()->winId());
    hooks->downloadServer = CSystem::Instance().GetJumpServer();
    hooks->callScript = [](const std::string& function) { scriptLoader::Instance().CallFunction(function, nullptr); };
    // The physics world sees every message first while a toy body or a soap bubble exists.
    hooks->physics = [window = hooks->window](UINT m, WPARAM w, LPARAM l)
    { NxOgreFrameListener::ProcessMessage(PhysicsScene::Instance().GetFrameListener(), window, m, w, l); };
    CClientDialogs* dialogs = dialogs_.get();
    hooks->exitDialog = [dialogs] { return dialogs->RunExitDialog(); };
    // Closing the pet window while the pet is at work asks first (whether logged in or not: the cached record).
    CNetImpl& net = CNetImpl::Instance();
    hooks->petWorking = [&net] { return net.GetPetDog()->StatusFlag(PetDog::kWorkingFlag) == '1'; };
    hooks->confirmExitWhileWorking = [window = app.GetPetWindow()]
    { return CPetQuestion(window).Ask(CMenuCommandDispatcher::kWorkingExitText, 1); };
    // Menu commands and the tray icon's notices reach the menus, which are made with the window's message
    // queue below and go with the frame listener; no message reaches the procedure after that.
    hooks->menuCommand = [menus = services_->menus](unsigned id)
    {
        if (*menus)
            (*menus)->OnMenuCommand(id);
    };
    hooks->trayNotification = [menus = services_->menus](WPARAM id, LPARAM message)
    {
        if (*menus)
            (*menus)->OnTrayNotification(id, message);
    };
    // The end of the session ends the process at once, but what the user changed is saved first.
    hooks->saveSettings = [] { SaveSettingsWithin(kSessionEndSaveMs); };
    return hooks;
}

void CClientHooks::LinkProtocol(PetWindowHooks& hooks, HLFrameServices& services)
{
    // URL-protocol commands: from other programs as WM_COPYDATA, and the client's own "tumblekin://" links
    // in-process, queued from whatever thread opened them and handled on the render thread each frame.
    CClientDialogs* dialogs = dialogs_.get();
    services_->protocolHost.loginThroughDialog = [dialogs](const std::string& name, const std::string& password)
    { dialogs->LoginAs(name, password); };
    // The particle editors join the modeless dialogs; URL action 16 "edit" shows the first.
    ParticleEditors::Join();
    CProtocolHandler* handler = &services_->protocolHandler;
    hooks.protocol = [handler](HWND window, const std::string& text) { handler->HandlDogProtocal(window, text); };
    services_->protocolInbox = std::make_unique<CProtocolInbox>(hooks.window, hooks.protocol);
    CProtocolInbox* inbox = services_->protocolInbox.get();
    if (auto* opener = dynamic_cast<hl::XdgUrlOpener*>(hl::Services::current().urls))
        opener->tumblekinHook = [inbox](const std::string& url) { return inbox->Post(url); };
    services.services.push_back(inbox->FrameService());
}

void CClientHooks::LinkWindowMessages(HLApplication& app, const CPetWindowProcedure& procedure,
                                      HLFrameServices& services)
{
    // The session's end arrives as SIGTERM; the frame loop turns it into WM_QUERYENDSESSION. The handler is in
    // place before the window can be found, so a session that ends at once still saves.
    CSessionEndWatch::InstallSignalHandler();
    CSessionEndWatch::ArmBackstop([] { SaveSettingsWithin(kSessionEndBackstopSaveMs); });
    // The display going away (the user logged out of the desktop) is the session's end too, taken at once:
    // the toolkit would otherwise end the process with the dialogs still alive. Nothing is left to show
    // anything on, so of the session's end only the save is done (bounded) before the process ends.
    CDisplayLossWatch::Install([] { SaveSettingsWithin(kSessionEndSaveMs); });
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
    petBars_->FollowPetWindow(*app.GetPetWindow());
    services.services.push_back(std::move(messages));
    if (exitRequestedEarly_->exchange(false))
        CSystem::Instance().PostExitRequest();
    // The pet's menus, the tray icon and the menu commands; they go with the frame listener.
    CClientMenus::Parts parts{CNetImpl::Instance(),
                              CSystemSetting::Instance(),
                              CMessageSystem::Instance(),
                              CPetWidgetManager::Instance(),
                              *dialogs_,
                              *services_->guide,
                              *petBars_,
                              *app.GetPetWindow()};
    auto menus = std::make_unique<CClientMenus>(
        parts, [queue](UINT m, WPARAM w, LPARAM l) { return queue->Post(m, w, l); },
        CSystem::Instance().GetJumpServer());
    *services_->menus = menus.get();
    services.services.push_back(std::move(menus));
    services.services.push_back(
        std::make_unique<CSessionEndWatch>([queue](UINT m, WPARAM w, LPARAM l) { queue->Post(m, w, l); }));
    services.services.push_back(std::make_unique<CDisplayLossWatch>());
    // The window's moves and the cursor resting on it, which the toolkit does not report as such.
    services.services.push_back(std::make_unique<CPetWindowWatch>(
        PetWindowHost(app),
        [](std::uint32_t now)
        {
            HLFrameListener* frame = HLFrameListener::Current();
            return frame && frame->Input().HoverDue(now);
        },
        procedure,
        [&app](POINT& at)
        {
            // A widget busy with the mouse (the bath) takes only the moves the user makes.
            QWidget* pet = app.GetPetWindow();
            if (!pet->isVisible() || !pet->underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton ||
                CPetWidgetManager::Instance().GetActiveWidget())
                return false;
            const QPoint local = pet->mapFromGlobal(QCursor::pos());
            at = POINT{local.x(), local.y()};
            return true;
        }));
    services.services.push_back(std::make_unique<CFullScreenDetector>(
        std::make_unique<CX11FullScreenQuery>(), [queue](UINT m, WPARAM w, LPARAM l) { queue->Post(m, w, l); }));
}

void CClientHooks::LinkItems(HLFrameServices& services)
{
    // The skeleton chain controller takes the first frame event of the timed services.
    services.services.push_back(std::make_unique<CBlendMaskService>());
    // Timed sounds (sequence entries, the blender's sound keys, URL commands) start and stop by the frame time.
    services.services.push_back(std::make_unique<CSoundTimer>());
    // The wearable items the scripts declare, with their timed wear counted down every frame.
    CItemRegistry::Instance().Build(scriptLoader::Instance());
    services.services.push_back(std::make_unique<CItemTimer>());
}

void CClientHooks::LinkWalk(HLApplication& app, HLFrameServices& services)
{
    // The walk along a window top the pet was set down on: it follows the feet, the scripts move the pet.
    CWindowTopMove& walk = CWindowTopMove::Instance();
    walk.SetWindow(PetWindowHost(app));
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
}

void CClientHooks::LinkAvatar(HLApplication& app, HWND window)
{
    // The avatar handler runs first in every dispatch. The body-part picker asks it, through the bus, to hang
    // the part meshes on the pet's bones; the care-effect widget hands it the care
    // and particle effects when it is created.
    CAvatarAction& avatar = CAvatarAction::Instance();
    avatar.Attach(app.GetSceneManager());
    avatar.SetWindow(window);
    avatar.SetItems(std::make_unique<CAvatarRegistryItems>());
    avatar.SetDownloadGate(std::make_unique<CBusDownloadGate>(CMessageSystem::Instance()));
    BodyPartPicker& picker = BodyPartPicker::Instance();
    picker.SetSceneManager(app.GetSceneManager());
    picker.SetWindowSize([] { return CSystemSetting::Instance().windowSize; });
    CMessageSystem::Instance().AddHandler(&avatar);
}

void CClientHooks::LinkInteractive(HLApplication& app, HWND window)
{
    CNetImpl& net = CNetImpl::Instance();
    CInteractiveAction& interactive = CInteractiveAction::Instance();
    interactive.SetWindow(window);
    interactive.SetPetWindowHost(PetWindowHost(app));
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
    interactive.SetUi(std::make_unique<CClientInteractiveUi>(*dialogs_, *browsers_, *petBars_));
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        interactive.SetPet(std::make_unique<CInteractivePet>(*dog, app.GetDogEntity(), app.GetDogNode(),
                                                             dogWindow_.get(), app.GetCamera()));
    // Content files that may be missing are fetched through the file handler.
    interactive.SetDownloadGate(std::make_unique<CBusDownloadGate>(CMessageSystem::Instance()));
    CMessageSystem::Instance().SetFrameHandler(&interactive);
}

void CClientHooks::RegisterHandlers()
{
    // The dispatch order: CAvatarAction (registered by LinkAvatar, first), then these four; the frame handler
    // last.
    CMessageSystem& bus = CMessageSystem::Instance();
    CNetImpl& net = CNetImpl::Instance();
    CFileAction::Instance().SetInstallRoot(CSystem::Instance().GetWorkDirectory());
    CToyAction::Instance().SetPetRecord([&net] { return net.GetPetDog(); });
    bus.AddHandler(&CNetAction::Instance());
    // Scripts' "protocal" command lines take the same path as the server's command of that name.
    CHelpAction::Instance().SetCommandHandler([](const std::string& line)
                                              { CNetImpl::Instance().OnCommand("protocal", line); });
    bus.AddHandler(&CHelpAction::Instance());
    bus.AddHandler(&CFileAction::Instance());
    bus.AddHandler(&CToyAction::Instance());
}

void CClientHooks::LinkPhysics(HLApplication& app, Ogre::FrameListener* /*owner*/)
{
    PhysicsScene& physics = PhysicsScene::Instance();
    physics.Links().selectTrayIcon = [] { CNetImpl::Instance().SelectTrayIcon(); };
    // Without a physics engine the world tells the pet window (graphics error 3024).
    physics.Links().postToMainWindow = [](UINT m, WPARAM w, LPARAM l)
    { return CSystem::Instance().PostToMainWindow(m, w, l); };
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

    // The toys come after the world and the pet's scripts (their table "toy" is read now).
    CToySystem& toys = CToySystem::Instance();
    auto windows = std::make_unique<CToyWindowsLink>([this]() -> CSetupDlg*
                                                     { return dialogs_ ? dialogs_->SetupDialog() : nullptr; });
    // A double click on the toy body shows the toy console; a stopped toy's body takes it away. The registry
    // owns the windows; the link is cut before they go (UnlinkPhysics).
    CToyWindowsLink* console = windows.get();
    physics.Links().showToyConsole = [console](bool show)
    {
        if (show)
            console->ShowConsole();
        else
            console->HideConsole();
    };
    toys.SetWindows(std::move(windows));
    toys.SetGamePad(std::make_unique<CGamePadLink>());
    toys.SetSceneManager(app.GetSceneManager());
    toys.CreateToys();
    CToyAction::Instance().SetToySystem(std::make_unique<CToyRegistryLink>());

    // The last join of the start-up: everything the client connects is checked here, once.
    wiring_.RequirePhysicsLinks(physics.Links());
    wiring_.Verify();
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage("CClientHooks: " + std::to_string(wiring_.Checked()) + " joins of the client connected");
}

void CClientHooks::UnlinkPhysics()
{
    // A game still running gives its body back before the world goes.
    CToySystem::Instance().StopToy();
    // The toys' windows go while the toolkit is still there; the physics world forgets the console first.
    PhysicsScene::Instance().Links().showToyConsole = nullptr;
    CToySystem::Instance().SetWindows(nullptr);
    CToySystem::Instance().SetGamePad(nullptr);
    PhysicsScene::Instance().Shutdown();
}
