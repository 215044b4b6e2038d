#include "app/client/CClientHooks.h"

#include "app/HLApplication.h"
#include "app/client/CMainWindowMessages.h"
#include "app/client/CPetWindowProcedure.h"
#include "app/entry/EntryPoint.h"
#include "app/frame/CBlenderAnimation.h"
#include "app/frame/CFullScreenDetector.h"
#include "app/frame/CQtPetWindowHost.h"
#include "app/frame/CX11FullScreenQuery.h"
#include "app/frame/HLFrameListener.h"
#include "app/system/CSystem.h"
#include "app/window/CPetRenderTarget.h"
#include "presentation/CAnimationBlenderWithEffects.h"

#include <QWidget>

std::unique_ptr<Ogre::FrameListener> CClientHooks::CreateFrameListener(HLApplication& app)
{
    HLFrameServices services;
    services.jumpServer = CSystem::Instance().GetJumpServer();
    services.window = std::make_unique<CQtPetWindowHost>(
        *app.GetPetWindow(), [&app](int w, int h) { app.GetPetTarget()->Resize(w, h); });
    services.animation = std::make_unique<CBlenderAnimation>(CAnimationBlenderWithEffects::Instance());

    // Messages for the pet window, from our own threads and from other programs, reach its procedure
    // on the render thread first thing each frame.
    auto messages = std::make_unique<CMainWindowMessages>(kPetWindowClass, CPetWindowProcedure());
    CMainWindowMessages* queue = messages.get();
    CSystem::Instance().SetMainWindow(
        1, [queue](UINT m, WPARAM w, LPARAM l) { return queue->Post(m, w, l); },
        [&app] {
            const QRect r = app.GetPetWindow()->geometry();
            return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        });
    app.SetMessageHandler(CPetWindowProcedure());
    services.services.push_back(std::move(messages));
    services.services.push_back(std::make_unique<CFullScreenDetector>(
        std::make_unique<CX11FullScreenQuery>(),
        [queue](UINT m, WPARAM w, LPARAM l) { queue->Post(m, w, l); }));

    return std::make_unique<HLFrameListener>(app.GetRenderWindow(), app.GetPackNode(), std::move(services));
}
