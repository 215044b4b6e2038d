#pragma once
#include "platform/WinTypes.h"
#include "skin/CSkinDialog.h"

#include <QBasicTimer>

#include <functional>
#include <string>

class CPetBitmapButton;

/// The shortcut bar: five captioned buttons (staple food, drink, cleaning, health, shopping) shown under the
/// pet while the cursor is over it. A button asks the pet window for its web-page command, unless a guide
/// task is running: then the guide alone decides what the click means. The bar hides itself two seconds
/// after the cursor left both it and the pet.
class CShortcutDlg : public CSkinDialog
{
public:
    static constexpr int kBackgroundSlot = 8;
    static constexpr int kCheckMs = 2000;

    /// What the bar reaches outside itself. Empty members do nothing (or find no window).
    struct Context
    {
        /// The user guide's look at a click (control id): 0 when no guide task runs.
        std::function<int(int)> filterInput;
        /// Posts WM_COMMAND with this id to the pet window.
        std::function<void(HWND, unsigned)> postCommand;
        /// The window's rectangle on the desktop; false when there is no such window.
        std::function<bool(HWND, QRect&)> windowRect;
        /// The settings' window-size preset (0, 1 or 2).
        std::function<int()> sizePreset;
        /// The cursor on the desktop; the toolkit's cursor when empty.
        std::function<QPoint()> cursor;
        /// The desktop's rectangle; the primary screen's when empty.
        std::function<QRect()> desktop;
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

    /// Messages 15 (show) and 16 (hide): remembers the pet window; shown, it stands under the pet and the
    /// hide check starts again; hidden unless the cursor is on the bar.
    void ShowNearPet(HWND pet, bool show);
    /// Moves the bar under the pet; false while it is hidden or has no pet window.
    bool PlaceNearPet();
    /// On: flashes the button of that name. Off: stops the button named last. The name is kept either way.
    void SetButtonFlash(const std::string& name, bool on);
    /// The button whose caption is exactly `name` ("健康 " keeps its trailing blank), or null.
    CPetBitmapButton* FindButton(const std::string& name) const;

    HWND PetWindow() const { return petWindow_; }
    const std::string& FlashName() const { return flashName_; }
    bool IsCheckRunning() const { return check_.isActive(); }
    /// What the 2000 ms check does: hides the bar when the cursor is over neither the bar nor the pet.
    void CheckCursor();

protected:
    void OnCommand(int id, int code) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    /// Moves the window under the pet; false without a pet window.
    bool Place();
    QPoint Cursor() const;
    QRect Desktop() const;

    Context context_;
    HWND petWindow_ = 0;
    std::string flashName_;
    QBasicTimer check_;
};
