#pragma once
#include "app/window/HLApplicationHooks.h"
#include "client/CClientWiring.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <memory>

class CClientBrowsers;
class CClientDialogs;
class CClientPetBars;
class CClientGuideWindows;
class CDogWindow;
class CNetImpl;
class CPetWindowProcedure;
struct HLFrameServices;
struct PetWindowHooks;

/// The client's composition root: joins the client's subsystems to the 3D application in named steps, owns
/// the services that live as long as the scene (network host, URL-protocol host and inbox, the pet's window
/// adapter), and takes everything that holds scene or window objects down again, in one order, before the
/// engine and the toolkit go: nothing of them is left to the destructors of singletons at process exit.
class CClientHooks : public HLApplicationHooks
{
public:
    CClientHooks();
    ~CClientHooks() override;

    void CreateDog(HLApplication& app) override;
    void CreateCareWidget(HLApplication& app, const std::string& widgetName) override;
    void DestroyDog() override;
    std::unique_ptr<Ogre::FrameListener> CreateFrameListener(HLApplication& app) override;
    void ReleaseScene(HLApplication& app) override;
    void Disconnect() override;
    std::optional<std::vector<std::string>> FirstFrameDialogs() override;
    void LinkPhysics(HLApplication& app, Ogre::FrameListener* owner) override;
    void UnlinkPhysics() override;

private:
    /// The services the client's hooks hand out by reference; created with the frame listener.
    struct Services;

    // The steps of CreateFrameListener, in the order they run.
    void LinkNetwork(HLApplication& app, HLFrameServices& services);
    void LinkPlugins(HLFrameServices& services);
    std::shared_ptr<PetWindowHooks> MakeWindowHooks(HLApplication& app);
    void LinkProtocol(PetWindowHooks& hooks, HLFrameServices& services);
    void LinkWindowMessages(HLApplication& app, const CPetWindowProcedure& procedure, HLFrameServices& services);
    void LinkItems(HLFrameServices& services);
    void LinkWalk(HLApplication& app, HLFrameServices& services);
    void LinkAvatar(HLApplication& app, HWND window);
    void LinkInteractive(HLApplication& app, HWND window);
    void RegisterHandlers();
    /// Makes the dialogs and joins them to the dialog registry.
    CClientDialogs& JoinDialogs(HLApplication& app);

    std::unique_ptr<CDogWindow> dogWindow_;
    /// The scripts asked the client to close before its pet window could take the request (shared with the
    /// script host's desktop, which may outlive the hooks).
    std::shared_ptr<std::atomic<bool>> exitRequestedEarly_ = std::make_shared<std::atomic<bool>>(false);
    /// The login, settings, exit, about and notice dialogs.
    std::unique_ptr<CClientDialogs> dialogs_;
    /// The main menu and the tip window.
    std::unique_ptr<CClientBrowsers> browsers_;
    /// The status card, the shortcut bar and the bath's tool bar.
    std::unique_ptr<CClientPetBars> petBars_;
    /// The guide's ask bubble and shaped message: dialogs, so they go with the other dialogs at exit.
    std::unique_ptr<CClientGuideWindows> guideWindows_;
    std::unique_ptr<Services> services_;
    /// The joins made so far; checked once when the start-up made the last of them.
    CClientWiring wiring_;
};
