#pragma once
#include "platform/WinTypes.h"
#include "ui/toolwindow/CPetToolWindow.h"

#include <QLabel>
#include <QPixmap>

#include <functional>
#include <map>

/// The bath's tool bar under the pet: the shower ("放水"), the cleanser ("擦清洁剂") and the exit ("退出"),
/// each a round button with its caption on one line beside it (a click on the caption is a click on the button).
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

    /// The caption standing beside button `id`, or null.
    QLabel* Caption(int id) const;

protected:
    void OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int chosen, int other, char command);

    /// The bar's picture: the artwork's band, drawn long enough for the buttons and their captions.
    QPixmap background_;
    std::map<int, QLabel*> captions_;
    Context context_;
};
