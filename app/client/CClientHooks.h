#pragma once
#include "app/HLApplicationHooks.h"

class CClientBrowsers;
class CClientDialogs;
class CDogWindow;
class CMainWindowMessages;

/// Joins the client's subsystems to the 3D application: the frame listener with its services, and the
/// pet window's message queue.
class CClientHooks : public HLApplicationHooks
{
public:
    CClientHooks();
    ~CClientHooks() override;

    void CreateDog(HLApplication& app) override;
    void CreateCareWidget(HLApplication& app, const std::string& widgetName) override;
    void DestroyDog() override;
    std::unique_ptr<Ogre::FrameListener> CreateFrameListener(HLApplication& app) override;
    void Disconnect() override;
    void LinkPhysics(HLApplication& app, Ogre::FrameListener* owner) override;
    void UnlinkPhysics() override;

private:
    /// Makes the dialogs and joins them to the dialog registry.
    CClientDialogs& JoinDialogs(HLApplication& app);

    std::unique_ptr<CDogWindow> dogWindow_;
    /// The login, settings, exit, about and notice dialogs.
    std::unique_ptr<CClientDialogs> dialogs_;
    /// The main menu and the tip window.
    std::unique_ptr<CClientBrowsers> browsers_;
};
