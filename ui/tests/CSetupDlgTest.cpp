/*
 * Tests the settings dialog against a CSystemSetting in a temporary install root. The pet window,
 * the tray and the process starter are replaced by recorders held in the fixture. Make builds a
 * SetupDlgContext whose callbacks append to sizes and commands or count tray refreshes. Its
 * loggedIn and screenWidth callbacks read fixture fields at each call, so a test can change them
 * between showings. Reloaded reads the settings file as written, and the tests compare it with the
 * controls after OK or Apply.
 */
#include "ui/CSetupDlg.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/Services.h"
#include "testsupport/TempFolder.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>

#include <fstream>
#include <sstream>

/// The settings dialog over settings in a temporary install root, with the pet window, the tray and the
/// process starter recorded.
class CSetupDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        uitest::EnsureApplication();
        // The current services are copied and only the process starter is swapped, so every
        // program start in these tests is recorded instead of run.
        hl::Services services = hl::Services::current();
        services.processes = &processes;
        scope = std::make_unique<hl::ScopedServices>(services);
        settings = std::make_unique<CSystemSetting>(root.Path());
    }

    // Each call builds a new dialog over the same settings, bus and recorders.
    std::unique_ptr<CSetupDlg> Make()
    {
        SetupDlgContext context;
        context.settings = settings.get();
        context.bus = &bus;
        // Read at each call, so a later change to loggedIn is seen at the dialog's next showing.
        context.loggedIn = [this] { return loggedIn; };
        context.screenWidth = [this] { return screenWidth; };
        // Records each window size asked for and reports success, so the tests can count size
        // changes.
        context.applyWindowSize = [this](int w, int h)
        {
            sizes.emplace_back(w, h);
            return true;
        };
        context.postCommand = [this](unsigned command)
        {
            commands.push_back(command);
            return true;
        };
        // Counts tray icon refreshes instead of touching a tray.
        context.selectTrayIcon = [this] { ++trayRefreshes; };
        context.workDirectory = root.Path();
        context.version = "1.0.3.0";
        context.autostartFolder = root.Path() + "/autostart";
        // A plain 48×48 picture; the autostart test checks that the icon written beside the entry
        // has this size.
        context.programIcon = []
        {
            QImage icon(48, 48, QImage::Format_ARGB32);
            icon.fill(QColor(95, 105, 120));
            return icon;
        };
        return std::make_unique<CSetupDlg>(context);
    }

    std::unique_ptr<CSystemSetting> Reloaded()
    {
        auto reloaded = std::make_unique<CSystemSetting>(root.Path());
        // A nonzero load result fails the test, but the object is still returned.
        EXPECT_EQ(reloaded->LoadConfigFile(std::string()), 0);
        return reloaded;
    }

    hltest::TempFolder root;
    // Declared before scope, so scope is destroyed first and the previous services are restored
    // while the recorder still exists.
    hl::RecordingProcessStarter processes;
    std::unique_ptr<hl::ScopedServices> scope;
    std::unique_ptr<CSystemSetting> settings;
    CMessageSystem bus;
    bool loggedIn = true;
    int screenWidth = 1920;
    std::vector<std::pair<int, int>> sizes;
    std::vector<unsigned> commands;
    int trayRefreshes = 0;
};

TEST_F(CSetupDlgTest, ControlsTextsAndPlaces)
{
    auto dialog = Make();
    EXPECT_EQ(dialog->size(), QSize(331, 331));
    struct Case
    {
        int id;
        const char* text;
        QPoint pos;
    };
    // The size radio texts begin with a space, and the minimise and close controls carry no text.
    const Case cases[] = {
        {CSetupDlg::kOk, "确 定", {41, 294}},
        {CSetupDlg::kCancel, "取 消", {132, 294}},
        {CSetupDlg::kApply, "应 用", {226, 294}},
        {CSetupDlg::kAutoSize, "自动调整", {251, 106}},
        {CSetupDlg::kUpdate, "自动升级", {23, 262}},
        {CSetupDlg::kSmall, " 小", {25, 89}},
        {CSetupDlg::kMedium, " 中", {76, 89}},
        {CSetupDlg::kLarge, " 大", {126, 89}},
        {CSetupDlg::kQuietFullScreen, "在运行全屏程序时自动开启免打扰", {23, 132}},
        {CSetupDlg::kPauseGrowth, "暂停生长", {23, 155}},
        {CSetupDlg::kAutoLogin, "启动翻滚仔时为我自动登录", {23, 176}},
        {CSetupDlg::kAutostart, "宠物伴随计算机启动", {23, 198}},
        {CSetupDlg::kNoRemind, "每次关闭宠物时不在提醒我", {23, 220}},
        {CSetupDlg::kMute, "关闭声音", {23, 242}},
        {CSetupDlg::kMinimise, "", {263, 6}},
        {CSetupDlg::kClose, "", {286, 6}},
    };
    for (const Case& c : cases)
    {
        auto* control = dialog->ControlAs<QAbstractButton>(c.id);
        // ASSERT stops at the first id that is missing or not a button, before it is dereferenced.
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->text(), QString::fromUtf8(c.text)) << c.id;
        EXPECT_EQ(control->pos(), c.pos) << c.id;
    }
    const QStringList times = {"0.005小时", "0.5小时", "1小时", "2小时", "3小时", "5小时", "10小时"};
    ASSERT_EQ(dialog->TimeList()->count(), times.size());
    for (int i = 0; i < times.size(); ++i)
        EXPECT_EQ(dialog->TimeList()->itemText(i), times[i]);
    // The third entry is selected when the settings hold their default time choice.
    EXPECT_EQ(dialog->TimeList()->currentIndex(), 2);
    EXPECT_EQ(dialog->TimeList()->maxVisibleItems(), 50);
    EXPECT_EQ(dialog->Box(CSetupDlg::kMute)->palette().color(QPalette::Window), QColor(253, 238, 166));
}

TEST_F(CSetupDlgTest, BeforeTheFirstLoginGrowthAutoLoginAndUpdateAreDisabled)
{
    // Controls are enabled at show time from loggedIn. Once enabled they stay so, even if loggedIn
    // later turns false.
    loggedIn = false;
    auto dialog = Make();
    dialog->show();
    EXPECT_FALSE(dialog->Box(CSetupDlg::kPauseGrowth)->isEnabled());
    EXPECT_FALSE(dialog->Box(CSetupDlg::kAutoLogin)->isEnabled());
    EXPECT_FALSE(dialog->Control(CSetupDlg::kUpdate)->isEnabled());
    dialog->hide();
    loggedIn = true;
    dialog->show();
    EXPECT_TRUE(dialog->Box(CSetupDlg::kPauseGrowth)->isEnabled());
    EXPECT_TRUE(dialog->Control(CSetupDlg::kUpdate)->isEnabled());
    loggedIn = false;
    dialog->hide();
    dialog->show();
    EXPECT_TRUE(dialog->Box(CSetupDlg::kAutoLogin)->isEnabled()) << "they stay enabled";
}

TEST_F(CSetupDlgTest, RoundTripThroughTheSettingsFile)
{
    // Starts from preset 0 with sound on, so each click below changes a known state.
    settings->ApplySizePreset(0);
    settings->mute = false;
    auto dialog = Make();
    dialog->show();
    EXPECT_TRUE(dialog->SizeRadio(0)->isChecked());
    uitest::Click(dialog->SizeRadio(1));
    // Each click toggles one box; the quiet-full-screen box is stored as autoMode.
    for (int id : {CSetupDlg::kQuietFullScreen, CSetupDlg::kAutoLogin, CSetupDlg::kNoRemind, CSetupDlg::kMute})
        uitest::Click(dialog->Control(id));
    uitest::Click(dialog->Control(CSetupDlg::kOk));
    EXPECT_FALSE(dialog->isVisible());

    const auto saved = Reloaded();
    EXPECT_EQ(saved->sizePreset, 1);
    // Preset 1 stores a 320×240 window, and the same size goes once to applyWindowSize.
    EXPECT_EQ(saved->windowSize, std::make_pair(320, 240));
    EXPECT_TRUE(saved->autoMode);
    EXPECT_TRUE(saved->autoLogin);
    EXPECT_TRUE(saved->skipExitDialog);
    EXPECT_TRUE(saved->mute);
    EXPECT_FALSE(saved->autostart);
    // The time choice was not touched, so the stored value is still 2.
    EXPECT_EQ(saved->timeChoice, 2);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{320, 240}}));
    EXPECT_TRUE(bus.HasMessage(Msg::StopTimedSounds)) << "sound off stops the sounds";

    // The next showing reads the file's values back into the controls.
    dialog.reset();
    settings = Reloaded();
    auto reread = Make();
    reread->show();
    EXPECT_TRUE(reread->SizeRadio(1)->isChecked());
    EXPECT_TRUE(reread->Box(CSetupDlg::kMute)->isChecked());
    EXPECT_TRUE(reread->Box(CSetupDlg::kNoRemind)->isChecked());
    EXPECT_FALSE(reread->Box(CSetupDlg::kAutostart)->isChecked());
}

TEST_F(CSetupDlgTest, OutOfRangeValuesAreShownAndStoredAsTheirDefaults)
{
    // Both values are outside their lists: preset 7 is shown as the large radio (2) and time 9 as
    // the first entry (0).
    settings->sizePreset = 7;
    settings->timeChoice = 9;
    auto dialog = Make();
    dialog->show();
    EXPECT_TRUE(dialog->SizeRadio(2)->isChecked());
    EXPECT_FALSE(dialog->SizeRadio(0)->isChecked());
    EXPECT_EQ(dialog->TimeList()->currentIndex(), 0);
    // Apply stores what the controls show, so the defaults replace the bad values in the file.
    dialog->Apply();
    EXPECT_EQ(Reloaded()->sizePreset, 2);
    EXPECT_EQ(Reloaded()->timeChoice, 0);
}

TEST_F(CSetupDlgTest, ScreenWidthPicksTheAutomaticSize)
{
    // Widths below 1024 give 0, widths from 1024 to 1279 give 1, and 1280 and above give 2.
    const std::pair<int, int> cases[] = {{800, 0}, {1023, 0}, {1024, 1}, {1279, 1}, {1280, 2}, {2560, 2}};
    for (const auto& [width, preset] : cases)
        EXPECT_EQ(CSetupDlg::PresetForScreenWidth(width), preset) << width;
    // 1100 falls between 1024 and 1279, so the auto size button selects preset 1 and stores it at
    // once without OK, asking for one window size.
    screenWidth = 1100;
    auto dialog = Make();
    dialog->show();
    uitest::Click(dialog->Control(CSetupDlg::kAutoSize));
    EXPECT_TRUE(dialog->SizeRadio(1)->isChecked());
    EXPECT_EQ(Reloaded()->sizePreset, 1);
    EXPECT_EQ(sizes.size(), 1u) << "one click, one apply";
}

TEST_F(CSetupDlgTest, FirstStartAppliesTheAutomaticSizeAtOnce)
{
    // With no config file the constructor alone picks the preset from the width: 1000 is below
    // 1024, so preset 0 and 240×180 are written.
    settings->noConfigFile = true;
    screenWidth = 1000;
    auto dialog = Make();
    EXPECT_EQ(settings->sizePreset, 0);
    EXPECT_EQ(Reloaded()->windowSize, std::make_pair(240, 180));
}

TEST_F(CSetupDlgTest, WhileAToyPlaysTheSizeStaysButTheBoxesAreStored)
{
    settings->ApplySizePreset(2);
    auto dialog = Make();
    dialog->show();
    // Locking disables the size controls; a check set by code still goes through, yet Apply keeps
    // preset 2 and asks for no size while storing the mute box.
    dialog->LockSizeControls();
    EXPECT_FALSE(dialog->SizeRadio(0)->isEnabled());
    EXPECT_FALSE(dialog->Control(CSetupDlg::kAutoSize)->isEnabled());
    dialog->SizeRadio(0)->setChecked(true);
    uitest::Click(dialog->Control(CSetupDlg::kMute));
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(Reloaded()->sizePreset, 2);
    EXPECT_TRUE(Reloaded()->mute);
    // After unlocking, the radio checked while locked is stored on the next Apply.
    dialog->UnlockSizeControls();
    EXPECT_TRUE(dialog->SizeRadio(0)->isEnabled());
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    EXPECT_EQ(Reloaded()->sizePreset, 0);
}

TEST_F(CSetupDlgTest, PauseGrowthPostsTheMenuCommandOnlyWhenSet)
{
    auto dialog = Make();
    dialog->show();
    // Setting the box posts kPauseGrowthCommand once and refreshes the tray.
    uitest::Click(dialog->Control(CSetupDlg::kPauseGrowth));
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    EXPECT_EQ(commands, std::vector<unsigned>{CSetupDlg::kPauseGrowthCommand});
    EXPECT_EQ(trayRefreshes, 1);
    // Clearing it posts nothing but still refreshes the tray; an Apply with no change leaves the
    // tray count at 2.
    uitest::Click(dialog->Control(CSetupDlg::kPauseGrowth));
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    EXPECT_EQ(commands.size(), 1u) << "clearing it posts nothing";
    EXPECT_EQ(trayRefreshes, 2) << "but the tray icon is refreshed";
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    EXPECT_EQ(trayRefreshes, 2);
}

TEST_F(CSetupDlgTest, AutostartEntryIsWrittenAndRemovedAsAFile)
{
    auto dialog = Make();
    dialog->show();
    // The entry lies under the context's autostart folder.
    const std::string entry = root.Path() + "/autostart/翻滚仔.desktop";
    uitest::Click(dialog->Control(CSetupDlg::kAutostart));
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    ASSERT_TRUE(std::filesystem::exists(entry));
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    // The entry's command names a program under the root with "-direct" and runs in the root as
    // working folder.
    EXPECT_NE(text.str().find(root.Path() + "/Patchwarden"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("-direct"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Path=" + root.Path()), std::string::npos) << text.str();
    // The entry carries the program's icon, written beside it.
    const std::string icon = root.Path() + "/autostart/翻滚仔.png";
    EXPECT_NE(text.str().find("Icon=" + icon), std::string::npos) << text.str();
    EXPECT_EQ(QImage(QString::fromStdString(icon)).size(), QSize(48, 48));
    // The entry and icon are written as files directly: the process recorder must hold no call.
    EXPECT_TRUE(processes.calls.empty()) << "no program, and no command interpreter, takes part";

    // Written again on every apply (a deleted entry comes back), removed when switched off.
    std::filesystem::remove(entry);
    // The box is still on, so Apply alone writes the deleted entry again.
    uitest::Click(dialog->Control(CSetupDlg::kApply));
    EXPECT_TRUE(std::filesystem::exists(entry));
    // Turning the box off and pressing OK removes both the entry and its icon and stores false.
    uitest::Click(dialog->Control(CSetupDlg::kAutostart));
    uitest::Click(dialog->Control(CSetupDlg::kOk));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(std::filesystem::exists(icon));
    EXPECT_FALSE(Reloaded()->autostart);
}

TEST_F(CSetupDlgTest, UpdateStartsRenewhandOnTheClickOnly)
{
    auto dialog = Make();
    dialog->show();
    QWidget* update = dialog->Control(CSetupDlg::kUpdate);
    // A press alone starts nothing; the release that completes the click starts one program from
    // the work directory with the version as its only argument.
    QTest::mousePress(update, Qt::LeftButton, Qt::NoModifier, update->rect().center());
    EXPECT_TRUE(processes.calls.empty());
    QTest::mouseRelease(update, Qt::LeftButton, Qt::NoModifier, update->rect().center());
    ASSERT_EQ(processes.calls.size(), 1u);
    EXPECT_EQ(processes.calls[0].program, root.Path() + "/Renewhand");
    EXPECT_EQ(processes.calls[0].args, std::vector<std::string>{"1.0.3.0"});
    EXPECT_EQ(processes.calls[0].workDir, root.Path());
}

TEST_F(CSetupDlgTest, CloseAndCancelHideWithoutStoring)
{
    // Each id gets a fresh dialog, so the mute click is never carried over from the previous run.
    for (int id : {CSetupDlg::kCancel, CSetupDlg::kClose})
    {
        auto dialog = Make();
        dialog->show();
        uitest::Click(dialog->Control(CSetupDlg::kMute));
        uitest::Click(dialog->Control(id));
        EXPECT_FALSE(dialog->isVisible()) << id;
        // Neither the setting in memory nor the file changes, since no settings file existed
        // before.
        EXPECT_FALSE(settings->mute) << id;
        EXPECT_FALSE(std::filesystem::exists(settings->configPath)) << id;
    }
}

namespace
{
// The check boxes and size buttons stand on the dialog's paper: beside their text the dialog shows its own
// picture, not a box of another colour.
TEST_F(CSetupDlgTest, TheBoxesStandOnThePaper)
{
    auto dialog = Make();
    dialog->show();
    const QImage shown = dialog->grab().toImage();
    const QImage paper = dialog->BackgroundPicture()->toImage();
    const int ids[] = {CSetupDlg::kQuietFullScreen, CSetupDlg::kPauseGrowth, CSetupDlg::kAutoLogin,
                       CSetupDlg::kAutostart,       CSetupDlg::kNoRemind,    CSetupDlg::kMute,
                       CSetupDlg::kSmall,           CSetupDlg::kLarge};
    for (int id : ids)
    {
        // The geometry is in the dialog's coordinates, the same ones used by the grabbed image and
        // the background picture.
        const QRect box = dialog->Control(id)->geometry();
        // The top right corner of the control: past its text, inside it.
        const QPoint at = box.topRight() + QPoint(-1, 1);
        // Colours are compared by their names so that a failure prints readable values.
        EXPECT_EQ(QColor(shown.pixel(at)).name().toStdString(), QColor(paper.pixel(at)).name().toStdString())
            << "control " << id << " at " << at.x() << "," << at.y();
    }
}
} // namespace
