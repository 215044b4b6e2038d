#pragma once
#include "app/frame/IFrameGuide.h"
#include "app/frame/IFrameNetwork.h"
#include "app/frame/IFramePet.h"
#include "app/frame/IFramePlugins.h"
#include "app/frame/IFrameService.h"
#include "app/frame/IFrameToys.h"
#include "app/frame/IFrameUi.h"
#include "app/frame/IPetAnimation.h"
#include "app/window/IPetWindowHost.h"

#include <memory>
#include <string>
#include <vector>

class CMessageSystem;
class CPetWidgetManager;
class CSystemSetting;

/// Everything the frame listener drives. A missing service is skipped; a missing bus, widget manager or
/// settings object means the program-wide one.
struct HLFrameServices
{
    CMessageSystem* bus = nullptr;
    CPetWidgetManager* widgets = nullptr;
    CSystemSetting* settings = nullptr;
    /// The jump-link web server: scheme, host and port without a trailing '/'.
    std::string jumpServer;

    std::unique_ptr<IFramePlugins> plugins;
    /// Advanced in this order every frame.
    std::vector<std::unique_ptr<IFrameService>> services;
    std::unique_ptr<IFrameNetwork> network;
    std::unique_ptr<IFrameGuide> guide;
    std::unique_ptr<IFrameToys> toys;
    std::unique_ptr<IFramePet> pet;
    std::unique_ptr<IPetAnimation> animation;
    std::unique_ptr<IFrameUi> ui;
    std::unique_ptr<IPetWindowHost> window;
};
