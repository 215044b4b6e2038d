/*
 * Keeps the status card, shortcut bar and bath bar as modeless dialogs, registered in the dialog
 * registry under fixed names and unregistered in reverse order. The constructor gives each dialog
 * a context of callbacks. Most of them reach global singletons when called, while the shortcut
 * bar's callbacks go through this object's guide filter and raise callback. Show requests use Get,
 * but hide and stop requests use Existing, so hiding never makes a dialog.
 */
#include "client/CClientPetBars.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/frame/HLFrameListener.h"
#include "app/net/CNetImpl.h"
#include "app/settings/CSystemSetting.h"
#include "app/system/CSystem.h"
#include "care/FoamParticleEffectManager.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "presentation/CPetWidgetManager.h"

#include <QEvent>
#include <QWidget>

namespace
{
// Set at the end of the constructor and cleared first in the destructor; a plain pointer, used
// from the UI thread only.
CClientPetBars* current = nullptr;

/// Only the pet window is known by its rectangle here.
bool PetWindowRect(HWND window, QRect& rect)
{
    CSystem& system = CSystem::Instance();
    // A null handle or any other window gives false and leaves rect untouched.
    if (!window || window != system.GetMainWindow())
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    system.GetMainWindowRect(&x, &y, &w, &h);
    rect = QRect(x, y, w, h);
    // A main window of zero width or height gives false, although rect was already written.
    return w > 0 && h > 0;
}

int SizePreset()
{
    return CSystemSetting::Instance().sizePreset;
}

/// Calls `moved` after each move and resize of the watched window.
class MoveWatch : public QObject
{
public:
    explicit MoveWatch(std::function<void()> moved) : moved_(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            moved_();
        // Returns the base result, so the move or resize still reaches the watched window.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};
} // namespace

CClientPetBars::CClientPetBars(std::function<int(int)> guideFilter, std::function<void()> raisePet)
    : guideFilter_(std::move(guideFilter)), raisePet_(std::move(raisePet)),
      status_(
          []
          {
              // The card reads record, time and settings through callbacks at each use, so it
              // shows the values current then.
              CStatusDlg::Context context;
              context.record = [] { return CNetImpl::Instance().GetPetDog(); };
              context.now = [] { return hl::Services::current().clock->nowMs(); };
              context.lastUpdate = [] { return CNetImpl::Instance().GetLastUpdateTime(); };
              context.pauseGrowth = [] { return CSystemSetting::Instance().pauseGrowth; };
              return std::make_unique<CStatusDlg>(std::move(context));
          }),
      shortcut_(
          [this]
          {
              CShortcutDlg::Context context;
              // With no guide filter every click gets 0, the answer that means no task runs.
              context.filterInput = [this](int id) { return guideFilter_ ? guideFilter_(id) : 0; };
              // The handle argument is ignored: commands always go to the main window.
              context.postCommand = [](HWND, unsigned command)
              { CSystem::Instance().PostToMainWindow(WM_COMMAND, command, 0); };
              context.windowRect = PetWindowRect;
              context.sizePreset = SizePreset;
              // Wrapped so that the default empty raise callback does nothing.
              context.raisePet = [this]
              {
                  if (raisePet_)
                      raisePet_();
              };
              return std::make_unique<CShortcutDlg>(std::move(context));
          }),
      bath_(
          []
          {
              CPetBathDlg::Context context;
              // Reports false when no foam widget of that name and type exists, and true once the
              // command was handed on.
              context.bathCommand = [](char command)
              {
                  auto* bath = dynamic_cast<FoamParticleEffectManager*>(
                      CPetWidgetManager::Instance().FindWidget(FoamParticleEffectManager::kWidgetName));
                  if (!bath)
                      return false;
                  bath->OnBathCommand(command);
                  return true;
              };
              context.clearActiveWidget = [] { CPetWidgetManager::Instance().SetActiveWidget(""); };
              context.windowRect = PetWindowRect;
              context.sizePreset = SizePreset;
              // This bar raises the pet by making the current frame topmost, and does nothing when
              // no frame runs.
              context.raisePet = []
              {
                  if (HLFrameListener* frame = HLFrameListener::Current())
                      frame->SetTopmost(true);
              };
              return std::make_unique<CPetBathDlg>(std::move(context));
          })
{
    // The dialogs are members, so the addresses given to the registry stay valid until the
    // destructor unregisters them.
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Register("CStatusDlg", &status_);
    registry.Register("CShortcutDlg", &shortcut_);
    registry.Register("CPetBathDlg", &bath_);
    current = this;
}

CClientPetBars::~CClientPetBars()
{
    current = nullptr;
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Unregister("CPetBathDlg");
    registry.Unregister("CShortcutDlg");
    registry.Unregister("CStatusDlg");
}

CClientPetBars* CClientPetBars::Current()
{
    return current;
}

void CClientPetBars::ShowStatusAtCursor(bool show)
{
    if (CStatusDlg* card = status_.Get())
        card->ShowAtCursor(show);
}

void CClientPetBars::ShowShortcutBar(bool show)
{
    // Placed against the main window handle that CSystem reports.
    if (CShortcutDlg* bar = shortcut_.Get())
        bar->ShowNearPet(CSystem::Instance().GetMainWindow(), show);
}

void CClientPetBars::HideShortcutBar()
{
    if (CShortcutDlg* bar = shortcut_.Existing())
        bar->hide();
}

void CClientPetBars::SetShortcutFlash(const std::string& name, bool on)
{
    // A bar not made yet flashes nothing: stopping a flash need not make it (and every dialog still pending).
    if (CShortcutDlg* bar = on ? shortcut_.Get() : shortcut_.Existing())
        bar->SetButtonFlash(name, on);
}

void CClientPetBars::FollowPetWindow(QWidget& pet)
{
    // A second call replaces the earlier watch; the watch moves only a bar that already exists, so
    // moves never make one.
    petWatch_ = std::make_unique<MoveWatch>(
        [this]
        {
            if (CShortcutDlg* bar = shortcut_.Existing())
                bar->PlaceNearPet();
        });
    pet.installEventFilter(petWatch_.get());
}

void CClientPetBars::ShowBathNearPet()
{
    // The shortcut bar goes first, so the two bars never stand under the pet together.
    HideShortcutBar();
    if (CPetBathDlg* bath = bath_.Get())
        bath->ShowNearPet(CSystem::Instance().GetMainWindow(), true);
}

void CClientPetBars::ShowBathDuringBath(bool show)
{
    // Asked every frame: hiding a bar that was never made needs no bar.
    if (CPetBathDlg* bath = show ? bath_.Get() : bath_.Existing())
        bath->ShowDuringBath(show);
}
