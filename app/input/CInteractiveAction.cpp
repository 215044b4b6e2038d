/*
 * Dispatches the interactive messages taken from the bus: script events through a table lookup,
 * the rest through a switch to small helpers that act on the window host, the pet, the UI and the
 * sound manager. Each injected collaborator is optional and skipped when unset, while settings and
 * sound fall back to the program-wide instances. ProcessMessages stores the bus before scanning,
 * so helpers that post (Log, the local download gate) can only reach it from the first scan on.
 * Sound control goes through a download gate and acts only on the answer, which comes back as the
 * same message with the gate's markers appended.
 */
#include "app/input/CInteractiveAction.h"

#include "app/input/CLocalDownloadGate.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundStream.h"

#include <loki/Singleton.h>

#include <cstdlib>

namespace
{
// Pairs a bus message id with the name of the script function the pet is asked to call for it.
struct ScriptEvent
{
    int id;
    const char* function;
};

// The mouse and edge reactions the scripts decide about.
constexpr ScriptEvent kScriptEvents[] = {
    {Msg::DoubleClickPet, "doubleClickPet"},
    {Msg::TouchBorder, "event_TouchBorder"},
    {Msg::LeaveBorder, "event_LeaveBorder"},
    {Msg::OverBorder, "event_OverBorder"},
    {Msg::CatchPet, "catchPet"},
    {Msg::TouchPet, "touchPet"},
    {Msg::ReleasePet, "releasePet"},
};

// The second parameter of a sound-control message; any other number still goes through the gate,
// but its answer then does nothing.
enum SoundMode
{
    kPlayOnce = 0,
    kPlayLoop = 1,
    kPause = 2,
    kStop = 3
};
} // namespace

CInteractiveAction::CInteractiveAction() = default;

CInteractiveAction::~CInteractiveAction() = default;

CInteractiveAction& CInteractiveAction::Instance()
{
    return Loki::SingletonHolder<CInteractiveAction>::Instance();
}

// A null settings_ means the program-wide settings; the pointer is not owned.
CSystemSetting& CInteractiveAction::Settings()
{
    return settings_ ? *settings_ : CSystemSetting::Instance();
}

SoundManager& CInteractiveAction::Sound()
{
    return sound_ ? *sound_ : SoundManager::Instance();
}

// Sound() uses the injected manager only once SetSoundManager has run, so calling this earlier
// gives the window and folders to the program-wide manager instead.
void CInteractiveAction::SetWindow(HWND window)
{
    petWindow_ = window;
    SoundManager& sound = Sound();
    sound.SetWindow(window);
    sound.SetContentFolder("../Content");
    sound.SetSoundFolder("Res/sound/");
}

void CInteractiveAction::ProcessMessages(CMessageSystem* bus)
{
    // Kept for Log and for building the local download gate, which both need the bus outside the
    // scan.
    bus_ = bus;
    ScanQueue(bus, RangesOf(ActionKind::Interactive));
}

void CInteractiveAction::Act(int id, const ParamList& p)
{
    // Script events are matched before the switch, so an id in the table never reaches it.
    for (const ScriptEvent& event : kScriptEvents)
    {
        if (event.id == id)
            return CallScript(event.function);
    }
    switch (id)
    {
    case Msg::ResizeWindow:
        return Resize(p);
    case Msg::MoveWindow:
        return Move(p);
    case Msg::ShowShortcutBar:
    case Msg::HideShortcutBar:
        if (ui_)
            ui_->ShowShortcutBar(id == Msg::ShowShortcutBar);
        return;
    case Msg::ReloadScripts:
        if (pet_)
            pet_->ReloadBehaviour();
        return;
    case Msg::AttachToWindowTop:
        CallScript("event_AttachToWindowTop");
        if (ui_)
            ui_->StartWindowTopWalk();
        return;
    case Msg::TipSlideIn:
        if (ui_)
            ui_->SlideTipIn();
        return;
    case Msg::JumpUrl:
        return OpenJumpUrl(p);
    case Msg::RaiseLogin:
        if (ui_)
            ui_->RaiseLoginDialog();
        return;
    case Msg::SoundControl:
        return ControlSound(p);
    case Msg::TimedSound:
        return AddTimedSound(p);
    case Msg::StopTimedSounds:
        // With a sound's name only that sound's timed entries go (a wash that was stopped by hand).
        if (!p.empty())
            Sound().DropTimedSounds(p[0]);
        else
            Sound().StopTimedSounds();
        return;
    case Msg::TrayBalloon:
        return ShowBalloon(p);
    default:
        return;
    }
}

void CInteractiveAction::CallScript(const char* function)
{
    if (pet_)
        pet_->CallScript(function);
}

void CInteractiveAction::Resize(const ParamList& p)
{
    if (!window_)
        return;
    // Missing parameters fall back to the configured size, not the window's current size; atoi
    // turns text that is no number into 0.
    int width = Settings().windowSize.first;
    int height = Settings().windowSize.second;
    if (p.size() >= 1)
        width = std::atoi(p[0].c_str());
    if (p.size() >= 2)
        height = std::atoi(p[1].c_str());
    // The window keeps its centre: each edge moves by half the size change, the half truncated toward zero.
    const RECT r = window_->WindowRect();
    // Example: a window from left 50 to right 250 resized to width 300 gives dx = (300 + 50 - 250)
    // / 2 = 50, so its left moves to 0 and its centre stays at 150.
    const long dx = (width + r.left - r.right) / 2;
    const long dy = (height + r.top - r.bottom) / 2;
    window_->Resize(width, height);
    window_->Move(static_cast<int>(r.left - dx), static_cast<int>(r.top - dy));
}

void CInteractiveAction::Move(const ParamList& p)
{
    if (!window_)
        return;
    // A missing coordinate keeps the window's current one.
    const RECT r = window_->WindowRect();
    int x = static_cast<int>(r.left);
    int y = static_cast<int>(r.top);
    if (p.size() >= 1)
        x = std::atoi(p[0].c_str());
    if (p.size() >= 2)
        y = std::atoi(p[1].c_str());
    window_->Move(x, y);
}

void CInteractiveAction::OpenJumpUrl(const ParamList& p)
{
    if (p.empty() || !ui_)
        return;
    // The account is added unless the second parameter is exactly "0"; bringing the menu to the
    // front defaults to true when the third parameter is absent.
    const bool addAccount = p.size() < 2 || p[1] != "0";
    const JumpUrlContext context = jumpContext_ ? jumpContext_() : JumpUrlContext();
    const bool toFront = p.size() > 2 ? std::atoi(p[2].c_str()) != 0 : true;
    ui_->NavigateMainMenu(BuildJumpUrl(p[0], addAccount, context), toFront);
}

void CInteractiveAction::ControlSound(const ParamList& p)
{
    if (p.empty())
        return;
    SoundManager& sound = Sound();
    // Without a second parameter the mode is play once.
    const int mode = p.size() > 1 ? std::atoi(p[1].c_str()) : kPlayOnce;
    const std::string path = sound.ResolveSoundPath(p[0]);
    // An empty resolved path means the name was refused; it is logged and nothing is requested.
    if (path.empty())
    {
        Log("sound name refused: " + p[0]);
        return;
    }
    // A gate answer carries kComplete at index 2 and a second marker at index 3; only a file the
    // gate reports as already present is acted on.
    if (p.size() > 2 && p[2] == IDownloadGate::kComplete)
    {
        // A sound that had to be downloaded first is not played by its answer.
        if (p.size() <= 3 || p[3] != IDownloadGate::kExisted)
            return;
        SoundStream* stream = sound.GetSound(path);
        // A path the manager has no stream for is ignored.
        if (!stream)
            return;
        switch (mode)
        {
        case kPlayOnce:
        case kPlayLoop:
            stream->Play(mode == kPlayLoop);
            break;
        case kPause:
            stream->Pause();
            break;
        case kStop:
            stream->Stop();
            break;
        default:
            break;
        }
        return;
    }
    // The local gate is built on the first request once a bus is known; before the first scan
    // there is no gate and the request is dropped.
    if (!gate_ && bus_)
        gate_ = std::make_unique<CLocalDownloadGate>(*bus_, sound.ContentFolder());
    // Only the name and the mode travel: the answer's markers then always sit at positions 2 and 3, so an
    // unexpected third parameter cannot make the answer look unanswered and request again forever.
    if (gate_)
        gate_->Request(path + " ", Msg::SoundControl, {p[0], p.size() > 1 ? p[1] : "0"});
}

void CInteractiveAction::AddTimedSound(const ParamList& p)
{
    // Needs a name and two numbers; skipped when muted, when no login check is set, or when the
    // check reports no login. atof turns text that is no number into 0.
    if (p.size() < 3 || Settings().mute || !loggedIn_ || !loggedIn_())
        return;
    Sound().AddTimedSound(p[0], static_cast<float>(std::atof(p[1].c_str())),
                          static_cast<float>(std::atof(p[2].c_str())));
}

void CInteractiveAction::ShowBalloon(const ParamList& p)
{
    if (p.empty() || !ui_)
        return;
    // The second parameter is optional and becomes an empty text.
    ui_->ShowTrayBalloon(p[0], p.size() >= 2 ? p[1] : std::string());
}

void CInteractiveAction::Log(const std::string& text)
{
    // The colour name travels as the second parameter; before the first scan bus_ is null and the
    // line is lost.
    if (bus_)
        bus_->Post(Msg::ConsoleLine, "%s%s", text.c_str(), "light red");
}
