#pragma once
#include "app/dialogs/CModelessDialog.h"
#include "ui/bath/CPetBathDlg.h"
#include "ui/shortcut/CShortcutDlg.h"
#include "ui/status/CStatusDlg.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QWidget;

/// The small windows that stand by the pet: the status card (shown by the tray icon), the shortcut bar
/// (messages 15 and 16, the user guide) and the bath's tool bar (the bath's start and the bath widget's
/// frames). They join the dialog registry (made hidden at start-up, destroyed at exit). Every call comes
/// from the user-interface (render) thread.
class CClientPetBars
{
public:
    /// guideFilter: the user guide's look at a shortcut click (0 when no task runs); it may stop answering
    /// (return 0) before this object goes.
    /// raisePet: puts the pet window at the top of the topmost windows (the shortcut bar does so as it comes).
    explicit CClientPetBars(std::function<int(int)> guideFilter, std::function<void()> raisePet = {});
    ~CClientPetBars();

    /// The one set of bars of the running client, or null.
    static CClientPetBars* Current();

    void ShowStatusAtCursor(bool show);
    /// Messages 15 (show) and 16 (hide).
    void ShowShortcutBar(bool show);
    /// Hides the bar whatever the cursor does (a drag of the pet, a bath's start, the guide).
    void HideShortcutBar();
    void SetShortcutFlash(const std::string& name, bool on);
    /// The bath's start: the tool bar stands under the pet and the shortcut bar goes.
    void ShowBathNearPet();
    /// The bath widget's frame.
    void ShowBathDuringBath(bool show);
    /// The shortcut bar stays under the pet window when the window moves or takes another size by itself (its place
    /// on the desktop and its size at the first frames): the bar placed as it came up would stand where the pet was.
    /// The pet window must outlive this object, or be destroyed with its watch still in place.
    void FollowPetWindow(QWidget& pet);

    CStatusDlg* StatusCard() const { return status_.Get(); }
    CShortcutDlg* ShortcutBar() const { return shortcut_.Get(); }
    CPetBathDlg* BathBar() const { return bath_.Get(); }

private:
    std::function<int(int)> guideFilter_;
    std::function<void()> raisePet_;
    CModelessDialog<CStatusDlg> status_;
    CModelessDialog<CShortcutDlg> shortcut_;
    CModelessDialog<CPetBathDlg> bath_;
    std::unique_ptr<QObject> petWatch_; // last: it goes first, while the bars it places are still there
};
