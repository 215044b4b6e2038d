/*
 * Tests the built menus first through a text form of their items, then through real pop-ups drawn
 * offscreen. The pop-up tests cover item heights against the font's character height, the skin,
 * selection and flash-ring colours in grabbed images, the recorded flash command, and the command
 * Exec returns. Each test first creates the shared QApplication through App.
 */
#include "ui/menu/CPetMenus.h"

#include "app/menu/MenuCommandIds.h"
#include "ui/menu/CPetMenuFlash.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace
{
QApplication& App()
{
    static int argc = 1;
    static char name[] = "ui_menu_tests";
    static char* argv[] = {name, nullptr};
    // Defaults to the offscreen platform unless one is already set, so the tests run without a
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Never destroyed: the toolkit's teardown at exit would outlive the objects it still refers to.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// The menu as one line: "text=id" per item, "-" per separator, "text[...]" per sub-menu, "*" after a
/// checked item and "!" after the default one.
std::string Describe(const QMenu& menu)
{
    std::string out;
    for (QAction* a : menu.actions())
    {
        if (!out.empty())
            out += " ";
        if (a->isSeparator())
            out += "-";
        else if (a->menu())
            out += a->text().toStdString() + "[" + Describe(*a->menu()) + "]";
        else
            out += a->text().toStdString() + "=" + std::to_string(a->data().toUInt());
        if (a->isChecked())
            out += "*";
        if (menu.defaultAction() == a)
            out += "!";
    }
    return out;
}

// The logged-in menu expected with default settings: unpaused growth and doNotDisturb 0 check 正常成长
// and 正常, and only top-level entries are separated.
const std::string kLoggedInItems =
    "主菜单=40029 - 商城=40030 - 照顾宠物[主食=40125 饮料=40126 清洁=40032 健康=40035 购物=40030 散步=40036] - "
    "宠物成长[暂停成长=40037 正常成长=40038*] - 免打扰[正常=40039* 免打扰=40040 自动=40041] - 设置=40042 - "
    "帮助[帮助=40043 官方网站=40044 宠物论坛=40045 关于=40046]";

struct MenuCase
{
    int id;
    std::string expected;
};

class CPetMenusItemsTest : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P(CPetMenusItemsTest, HaveTheirTextsIdsAndSeparators)
{
    App();
    CPetMenus menus;
    auto menu = menus.Build(GetParam().id, {});
    ASSERT_TRUE(menu);
    EXPECT_EQ(Describe(*menu), GetParam().expected);
}

// The tray logged-in case reuses kLoggedInItems, with its first item marked as default and the
// exit item appended.
INSTANTIATE_TEST_SUITE_P(
    Menus, CPetMenusItemsTest,
    ::testing::Values(MenuCase{CPetMenus::kPetLoggedOut, "登录宠物=40048 - 免费注册=40049"},
                      MenuCase{CPetMenus::kTrayLoggedOut, "登录=40048! - 设置=40042 - 免费注册=40049 - 退出=40047"},
                      MenuCase{CPetMenus::kPetLoggedIn, kLoggedInItems},
                      MenuCase{CPetMenus::kTrayLoggedIn,
                               "主菜单=40029! " + kLoggedInItems.substr(std::string("主菜单=40029 ").size()) +
                                   " - 退出=40047"}));

TEST(CPetMenusTest, UnknownMenuIsNull)
{
    App();
    CPetMenus menus;
    // 2010 lies between the two logged-in ids and matches no case.
    EXPECT_FALSE(menus.Build(2010, {}));
}

TEST(CPetMenusTest, ChecksFollowTheSettings)
{
    App();
    CPetMenus menus;
    CPetMenus::Checks checks;
    checks.pauseGrowth = true;
    checks.doNotDisturb = 0;
    checks.autoMode = true;
    // pauseGrowth with autoMode and doNotDisturb 0 leaves 正常 and 自动 both checked.
    const std::string tray = Describe(*menus.Build(CPetMenus::kTrayLoggedIn, checks));
    EXPECT_NE(tray.find("宠物成长[暂停成长=40037* 正常成长=40038]"), std::string::npos) << tray;
    EXPECT_NE(tray.find("免打扰[正常=40039* 免打扰=40040 自动=40041*]"), std::string::npos) << tray;
    // doNotDisturb 2 counts as on, like any non-zero value.
    checks.doNotDisturb = 2;
    checks.autoMode = false;
    const std::string pet = Describe(*menus.Build(CPetMenus::kPetLoggedIn, checks));
    EXPECT_NE(pet.find("免打扰[正常=40039 免打扰=40040* 自动=40041]"), std::string::npos) << pet;
    // The logged-out menus carry no checks.
    EXPECT_EQ(Describe(*menus.Build(CPetMenus::kPetLoggedOut, checks)).find('*'), std::string::npos);
}

TEST(CPetMenusTest, ItemHeightsCountFromTheFontsCharacterHeight)
{
    App();
    CPetMenus menus;
    for (int id : {CPetMenus::kTrayLoggedOut, CPetMenus::kPetLoggedOut, CPetMenus::kTrayLoggedIn})
    {
        auto menu = menus.Build(id, {});
        menu->adjustSize();
        const QList<QAction*> actions = menu->actions();
        const int h = QFontInfo(menu->font()).pixelSize();
        ASSERT_GT(h, 0);
        for (int i = 0; i < actions.size(); ++i)
        {
            // Separators count in the index; in the tray logged-out menu, items 0 and 6 are outer
            // and get h + 9, items 2 and 4 get h + 7, and separators 1, 3 and 5 get 3.
            const bool outer = i == 0 || i == actions.size() - 1;
            const int expected = actions[i]->isSeparator() ? 3 : h + (outer ? 9 : 7);
            EXPECT_EQ(menu->actionGeometry(actions[i]).height(), expected)
                << id << " item " << i << " (" << actions[i]->text().toStdString() << "), character height " << h
                << ", line height " << QFontMetrics(menu->font()).height();
        }
    }
}

// Counts the pixels of one colour, ignoring alpha.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST(CPetMenusTest, DrawsSkinSelectionAndRecordsTheFlashItem)
{
    App();
    CPetMenus menus;
    auto menu = menus.Build(CPetMenus::kTrayLoggedOut, {});
    menu->popup(QPoint(50, 50));
    QApplication::processEvents();
    QImage plain = menu->grab().toImage();
    EXPECT_GT(CountColour(plain, qRgb(255, 251, 236)), 100); // the skin's fill
    // Nothing is selected yet, so the selection frame colour is absent.
    EXPECT_EQ(CountColour(plain, qRgb(255, 171, 99)), 0);

    // Action 2 is 设置, because action 1 is a separator.
    menu->setActiveAction(menu->actions().at(2));
    QApplication::processEvents();
    QImage selected = menu->grab().toImage();
    EXPECT_GT(CountColour(selected, qRgb(255, 171, 99)), 20); // the selection box's frame
    EXPECT_GT(CountColour(selected, qRgb(254, 244, 200)), 100);

    // The flash text starts as the main-menu item's; the measure records its command id.
    EXPECT_EQ(menus.Flash().Command(), CPetMenuFlash::kNoCommand);
    // Popping up the logged-in menu measures 主菜单, the flash's starting text, and the measuring
    // records its command.
    auto full = menus.Build(CPetMenus::kPetLoggedIn, {});
    full->popup(QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_EQ(menus.Flash().Command(), int(MenuCmd::MainMenu));
    menu->hide();
    full->hide();
}

TEST(CPetMenusTest, FlashingItemShowsTheRingOnlyWhileFlashing)
{
    App();
    CPetMenus menus;
    auto menu = menus.Build(CPetMenus::kTrayLoggedOut, {});
    menu->popup(QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_EQ(CountColour(menu->grab().toImage(), qRgb(255, 0, 0)), 0);

    // 设置 sits between separators, so each paint calls DrawFlash for it more than once and at least
    // one call lands on a drawing blink; that is why every grab shows the ring.
    menus.Flash().SetFlashItem("设置", true);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(CountColour(menu->grab().toImage(), qRgb(255, 0, 0)), 10) << i;

    // With flashing off, DrawFlash returns early, so no red is drawn.
    menus.Flash().SetFlashItem("", false);
    EXPECT_EQ(CountColour(menu->grab().toImage(), qRgb(255, 0, 0)), 0);
    menu->hide();
}

TEST(CPetMenusTest, ExecReturnsTheChosenCommand)
{
    App();
    CPetMenus menus;
    auto menu = menus.Build(CPetMenus::kTrayLoggedOut, {});
    QTimer::singleShot(50, menu.get(),
                       [&]
                       {
                           // Action 4 is 免费注册, after 登录, a separator, 设置 and another separator.
                           menu->setActiveAction(menu->actions().at(4));
                           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           QApplication::sendEvent(menu.get(), &enter);
                       });
    EXPECT_EQ(menus.Exec(*menu, QPoint(40, 40)), int(MenuCmd::Register));
    // Hiding the menu without a choice makes Exec return 0.
    QTimer::singleShot(50, menu.get(), [&] { menu->hide(); });
    EXPECT_EQ(menus.Exec(*menu, QPoint(40, 40)), 0);
}
} // namespace
