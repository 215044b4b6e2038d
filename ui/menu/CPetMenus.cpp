/*
 * Builds the pet's pop-up menus from static item tables and runs them. Build picks a table by menu
 * id, AddItems turns it into actions and sub-menus that all share one CPetMenuStyle, and Check
 * marks the growth and do-not-disturb items from the settings. Exec shows a built menu and, while
 * an item flashes, repaints it on a timer so the style's blink phase keeps moving. The
 * CPetMenuFlash is owned here and referenced by the style.
 */
#include "ui/menu/CPetMenus.h"

#include "app/menu/MenuCommandIds.h"
#include "ui/menu/CPetMenuFlash.h"
#include "ui/menu/CPetMenuStyle.h"
#include "ui/menu/PetMenuGeometry.h"
#include "platform/Utf8.h"

#include <QMenu>
#include <QTimer>

#include <vector>

namespace
{
// An entry of a menu table; AddItems makes a sub-menu from any entry that has children, whatever
// its command.
struct Item
{
    const char* text;
    unsigned command; ///< 0 for a sub-menu
    std::vector<Item> children = {};
};

// The logged-in table, shared by the pet and tray menus; the shop command appears twice, at the
// top level and under pet care.
const std::vector<Item> kLoggedIn = {
    {"主菜单", MenuCmd::MainMenu},
    {"商城", MenuCmd::Shop},
    {"照顾宠物",
     0,
     {{"主食", MenuCmd::Food},
      {"饮料", MenuCmd::Drinks},
      {"清洁", MenuCmd::Cleaning},
      {"健康", MenuCmd::Health},
      {"购物", MenuCmd::Shop},
      {"散步", MenuCmd::Walk}}},
    {"宠物成长", 0, {{"暂停成长", MenuCmd::PauseGrowth}, {"正常成长", MenuCmd::NormalGrowth}}},
    {"免打扰",
     0,
     {{"正常", MenuCmd::DisturbNormal}, {"免打扰", MenuCmd::DoNotDisturb}, {"自动", MenuCmd::DisturbAuto}}},
    {"设置", MenuCmd::Settings},
    {"帮助",
     0,
     {{"帮助", MenuCmd::Help},
      {"官方网站", MenuCmd::HomePage},
      {"宠物论坛", MenuCmd::Forum},
      {"关于", MenuCmd::About}}},
};

// separated puts separators between top-level entries only, and sub-menus get none. Each sub-menu
// gets the same style and translucent background as the top menu, so it is sized, drawn and masked
// the same way.
void AddItems(QMenu& menu, const std::vector<Item>& items, bool separated, QStyle* style)
{
    bool first = true;
    for (const Item& item : items)
    {
        if (separated && !first)
            menu.addSeparator();
        first = false;
        // Texts are cut to at most kTextMaxBytes bytes of UTF-8.
        const QString text = QString::fromStdString(hl::CutUtf8(item.text, PetMenuGeometry::kTextMaxBytes));
        if (item.children.empty())
        {
            // The command id is stored in the action's data, which Exec, Check and the style's
            // measuring code read back.
            menu.addAction(text)->setData(item.command);
            continue;
        }
        QMenu* sub = menu.addMenu(text);
        sub->setStyle(style);
        sub->setAttribute(Qt::WA_TranslucentBackground);
        AddItems(*sub, item.children, false, style);
    }
}

// Walks into every sub-menu and checks each action whose data equals command; an action without
// data reads as 0.
void Check(QMenu& menu, unsigned command)
{
    for (QAction* action : menu.actions())
    {
        if (action->menu())
            Check(*action->menu(), command);
        else if (action->data().toUInt() == command)
        {
            // setCheckable must come first, since Qt ignores setChecked on a non-checkable action.
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}
} // namespace

// flash_ is declared before style_, so it exists before the style takes its reference and is
// destroyed after the style.
CPetMenus::CPetMenus() : flash_(std::make_unique<CPetMenuFlash>()), style_(std::make_unique<CPetMenuStyle>(*flash_)) {}

CPetMenus::~CPetMenus() = default;

std::unique_ptr<QMenu> CPetMenus::Build(int menuId, const Checks& checks) const
{
    std::vector<Item> items;
    switch (menuId)
    {
    case kPetLoggedOut:
        items = {{"登录宠物", MenuCmd::Login}, {"免费注册", MenuCmd::Register}};
        break;
    case kTrayLoggedOut:
        items = {{"登录", MenuCmd::Login},
                 {"设置", MenuCmd::Settings},
                 {"免费注册", MenuCmd::Register},
                 {"退出", MenuCmd::Exit}};
        break;
    case kPetLoggedIn:
        items = kLoggedIn;
        break;
    case kTrayLoggedIn:
        items = kLoggedIn;
        items.push_back({"退出", MenuCmd::Exit});
        break;
    default:
        return nullptr;
    }
    auto menu = std::make_unique<QMenu>();
    menu->setStyle(style_.get());
    menu->setAttribute(Qt::WA_TranslucentBackground);
    AddItems(*menu, items, true, style_.get());
    if (menuId == kPetLoggedIn || menuId == kTrayLoggedIn)
    {
        Check(*menu, checks.pauseGrowth ? MenuCmd::PauseGrowth : MenuCmd::NormalGrowth);
        // Any non-zero doNotDisturb checks the do-not-disturb item; autoMode also checks the auto
        // item, so two items of that sub-menu can be checked at once.
        Check(*menu, checks.doNotDisturb != 0 ? MenuCmd::DoNotDisturb : MenuCmd::DisturbNormal);
        if (checks.autoMode)
            Check(*menu, MenuCmd::DisturbAuto);
    }
    if (menuId == kTrayLoggedIn || menuId == kTrayLoggedOut)
        menu->setDefaultAction(menu->actions().front());
    return menu;
}

int CPetMenus::Exec(QMenu& menu, const QPoint& screenPoint) const
{
    // The guide's flashing item blinks: every repaint draws the ring on every other run.
    QTimer blink;
    // The timer is started only if an item is already flashing when the menu opens.
    if (flash_->Flashing())
    {
        // The menu is the connection's context object, so the lambda stops running if the menu is
        // destroyed; sub-menus are found as the menu's children, and only visible ones are
        // repainted.
        QObject::connect(&blink, &QTimer::timeout, &menu,
                         [&menu]
                         {
                             menu.update();
                             for (QMenu* sub : menu.findChildren<QMenu*>())
                                 if (sub->isVisible())
                                     sub->update();
                         });
        // A repaint every 400 ms; each paint reaches DrawFlash and so moves the blink phase.
        blink.start(400);
    }
    QAction* chosen = menu.exec(screenPoint);
    // chosen is null when the user leaves without choosing, which gives 0.
    return chosen ? chosen->data().toInt() : 0;
}
