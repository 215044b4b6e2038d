#pragma once
#include "platform/WinTypes.h"
#include "ui/toolwindow/CPetToolWindow.h"

#include <QBasicTimer>

#include <functional>
#include <string>

class CPetBitmapButton;

/// The shortcut bar: five captioned buttons (staple food, drink, cleaning, health, shopping) shown under the
/// pet while the cursor is over it. A button asks the pet window for its web-page command, unless a guide
/// task is running: then the guide alone decides what the click means. The bar hides itself two seconds
/// after the cursor left both it and the pet.
class CShortcutDlg : public CPetToolWindow
{
public:
    static constexpr int kBackgroundSlot = 8;
    static constexpr int kCheckMs = 2000;

    /// What the bar reaches outside itself, besides the pet and the desktop. Empty members do nothing.
    struct Context : PetAnchor
    {
        /// The user guide's look at a click (control id): 0 when no guide task runs.
        std::function<int(int)> filterInput;
        /// Posts WM_COMMAND with this id to the pet window.
        std::function<void(HWND, unsigned)> postCommand;
        /// The cursor on the desktop; the toolkit's cursor when empty.
        std::function<QPoint()> cursor;
        /// Puts the pet window at the top of the topmost windows, without moving, sizing or activating it.
        std::function<void()> raisePet;
    };

    /// One button of the bar.
    struct ButtonRow
    {
        int id;
        int x;
        const char* caption; ///< also the name the guide flashes it by
        int strip;           ///< first-array artwork slot
        unsigned command;    ///< posted to the pet window
    };
    static const ButtonRow kButtons[5];

    explicit CShortcutDlg(Context context);
    ~CShortcutDlg() override;

    /// Messages 15 (show) and 16 (hide): remembers the pet window; shown, it stands under the pet, the bar and
    /// then the pet window go to the top, and the hide check starts again; hidden unless the cursor is on the bar.
    void ShowNearPet(HWND pet, bool show);
    /// On: flashes the button of that name. Off: stops the button named last. The name is kept either way.
    void SetButtonFlash(const std::string& name, bool on);
    /// The button whose caption is exactly `name` ("健康 " keeps its trailing blank), or null.
    CPetBitmapButton* FindButton(const std::string& name) const;

    const std::string& FlashName() const { return flashName_; }
    bool IsCheckRunning() const { return check_.isActive(); }
    /// What the 2000 ms check does: hides the bar when the cursor is over neither the bar nor the pet.
    void CheckCursor();

protected:
    void OnCommand(int id, int code) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QPoint Cursor() const;

    Context context_;
    std::string flashName_;
    QBasicTimer check_;
};
