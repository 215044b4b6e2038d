#pragma once
#include "platform/WinTypes.h"
#include "ui/toolwindow/CPetToolWindow.h"

#include <functional>

/// The bath's tool bar under the pet: the shower ("放水"), the cleanser ("擦清洁剂") and the exit ("退出").
/// Each button sends its command to the bath widget; the tool chosen last stays marked, also into the next
/// bath. The exit ends the bath and hides the bar.
class CPetBathDlg : public CPetToolWindow
{
public:
    static constexpr int kShower = 2019;
    static constexpr int kCleanser = 2020;
    static constexpr int kExit = 2021;
    static constexpr int kBackgroundSlot = 12;

    /// What the bar reaches outside itself, besides the pet and the desktop. Empty members do nothing.
    struct Context : PetAnchor
    {
        /// Hands a command letter to the bath widget; false when there is no bath widget.
        std::function<bool(char)> bathCommand;
        /// Makes no 3D widget the active one.
        std::function<void()> clearActiveWidget;
        /// Puts the pet window at the top of the topmost windows, where it stays in place and size.
        std::function<void()> raisePet;
    };

    explicit CPetBathDlg(Context context);
    ~CPetBathDlg() override;

    /// Remembers the pet window; with show, a hidden bar is shown without taking the keyboard and placed
    /// under the pet. Without show the bar hides.
    void ShowNearPet(HWND pet, bool show);
    /// The bath widget's frame: shown where it stands while the pet stands in a bath, hidden when none runs.
    void ShowDuringBath(bool show);

protected:
    void OnCommand(int id, int code) override;

private:
    void Choose(int chosen, int other, char command);

    Context context_;
};
