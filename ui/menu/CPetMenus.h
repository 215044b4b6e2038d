#pragma once
#include <QPoint>

#include <memory>

class CPetMenuFlash;
class CPetMenuStyle;
class QMenu;
class QWidget;

/// The pet's menus (right click on the pet, the tray icon; logged in or out) as pop-up menus with their
/// items, texts and command ids, drawn in the pet menus' own look. Render thread only.
class CPetMenus
{
public:
    static constexpr int kPetLoggedOut = 130;
    static constexpr int kTrayLoggedOut = 131;
    static constexpr int kTrayLoggedIn = 2009;
    static constexpr int kPetLoggedIn = 2035;

    /// The settings that check the growth and do-not-disturb items.
    struct Checks
    {
        bool pauseGrowth = false;
        int doNotDisturb = 0;
        bool autoMode = false;
    };

    CPetMenus();
    ~CPetMenus();

    /// The menu, its items' command ids in QAction::data(); null for an unknown menu id. Checks apply to
    /// the logged-in menus only; the tray menus make their first item the default one.
    std::unique_ptr<QMenu> Build(int menuId, const Checks& checks) const;
    /// Shows the menu at a screen point until the user chooses or leaves it; the chosen command id, or 0.
    /// A flashing item blinks while the menu is open.
    int Exec(QMenu& menu, const QPoint& screenPoint) const;

    CPetMenuFlash& Flash() { return *flash_; }

private:
    std::unique_ptr<CPetMenuFlash> flash_;
    std::unique_ptr<CPetMenuStyle> style_;
};
