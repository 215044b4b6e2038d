/*
 * Builds the options window from the shared artwork and binds its check boxes to settings fields
 * through the member pointers of kBoxes. Each showing reloads the controls from the settings under
 * the settings' recursive mutex. OK and apply write the controls back, resize the pet window
 * unless the size controls are locked, post the pause and mute messages, write or remove the
 * autostart entry and save the settings file. AutoSize picks a size preset from the screen width
 * and then goes through the same load and apply path.
 */
#include "ui/CSetupDlg.h"

#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/DesktopEntry.h"
#include "platform/Services.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <filesystem>
#include <mutex>

namespace
{
const int kSizeIds[3] = {CSetupDlg::kSmall, CSetupDlg::kMedium, CSetupDlg::kLarge};
const char* const kTimeChoices[] = {"0.005小时", "0.5小时", "1小时", "2小时", "3小时", "5小时", "10小时"};
constexpr int kTimeChoiceCount = 7;
constexpr int kDefaultTimeChoice = 2;

struct BoxRow
{
    int id;
    const char* text;
    QPoint pos;
    bool CSystemSetting::*field;
};
const BoxRow kBoxes[] = {
    {CSetupDlg::kQuietFullScreen, "在运行全屏程序时自动开启免打扰", {23, 132}, &CSystemSetting::autoMode},
    {CSetupDlg::kPauseGrowth, "暂停生长", {23, 155}, &CSystemSetting::pauseGrowth},
    {CSetupDlg::kAutoLogin, "启动翻滚仔时为我自动登录", {23, 176}, &CSystemSetting::autoLogin},
    {CSetupDlg::kAutostart, "宠物伴随计算机启动", {23, 198}, &CSystemSetting::autostart},
    {CSetupDlg::kNoRemind, "每次关闭宠物时不在提醒我", {23, 220}, &CSystemSetting::skipExitDialog},
    {CSetupDlg::kMute, "关闭声音", {23, 242}, &CSystemSetting::mute},
};
} // namespace

CSetupDlg::CSetupDlg(SetupDlgContext context, QWidget* parent) : CSkinDialog(parent), context_(std::move(context))
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    SetUpSkin(art.Background(CDialogImages::kSettingsBackground), 1);
    StayAbovePetOnScreen();
    SetControlColour(SkinStyle::PaperColour());
    const CImageStrip* text = art.FirstStrip(CDialogImages::kTextButton);
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    AddButton(kOk, text, QPoint(41, 294), QStringLiteral("确 定"));
    AddButton(kCancel, text, QPoint(132, 294), QStringLiteral("取 消"));
    AddButton(kApply, text, QPoint(226, 294), QStringLiteral("应 用"));
    AddButton(kAutoSize, text, QPoint(251, 106), QStringLiteral("自动调整"));
    AddButton(kUpdate, text, QPoint(23, 262), QStringLiteral("自动升级"))->setEnabled(false);
    const char* const sizeTexts[3] = {" 小", " 中", " 大"};
    const QPoint sizePositions[3] = {{25, 89}, {76, 89}, {126, 89}};
    for (int i = 0; i < 3; ++i)
        AddRadioButton(kSizeIds[i], QString::fromUtf8(sizeTexts[i]), sizePositions[i]);
    for (const BoxRow& row : kBoxes)
        AddCheckBox(row.id, QString::fromUtf8(row.text), row.pos);
    // These two boxes and the update button start disabled. LoadControls enables them when a user
    // is logged in, and nothing here disables them again.
    Box(kPauseGrowth)->setEnabled(false);
    Box(kAutoLogin)->setEnabled(false);

    QComboBox* times = AddCombo(kTimeList, QPoint(217, 151), QSize(90, 22));
    times->setMaxVisibleItems(50);
    // Inserting from the last choice down, each at index 0, leaves the list in the array's order:
    // choice 6 goes in first, then 5 before it, and so on until 0 is at the top.
    for (int i = kTimeChoiceCount - 1; i >= 0; --i)
        times->insertItem(0, QString::fromUtf8(kTimeChoices[i]));
    times->setCurrentIndex(kDefaultTimeChoice);
    times->hide();
    CentreOverParent();

    bool firstStart = false;
    {
        std::lock_guard<std::recursive_mutex> lock(context_.settings->Mutex());
        firstStart = context_.settings->noConfigFile;
    }
    // Without a config file the size is fitted to the screen at once, which also applies and saves
    // the settings.
    if (firstStart)
        AutoSize();
    sizeLocked_ = false;
}

QRadioButton* CSetupDlg::SizeRadio(int preset) const
{
    // Returns null for any preset outside 0 to 2; LoadControls clamps the stored preset to this
    // range before using it.
    return preset >= 0 && preset < 3 ? ControlAs<QRadioButton>(kSizeIds[preset]) : nullptr;
}

QCheckBox* CSetupDlg::Box(int id) const
{
    return ControlAs<QCheckBox>(id);
}

QComboBox* CSetupDlg::TimeList() const
{
    return ControlAs<QComboBox>(kTimeList);
}

int CSetupDlg::PresetForScreenWidth(int width)
{
    // A width of 800 gives 0 (small) and 1024 gives 1 (medium); 1280 and wider give 2 (large). A
    // width of 0, which AutoSize passes when there is no screenWidth callback, gives small.
    return width < 1024 ? 0 : (width >= 1280 ? 2 : 1);
}

void CSetupDlg::OnCommand(int id, int code)
{
    // Every button acts once, on its click.
    if (code != kClicked)
        return;
    switch (id)
    {
    // Cancel, close and the dialog's cancel command only hide the window. Nothing changed in the
    // controls is written back, and the next showing reloads the settings.
    case kClose:
    case kCancel:
    case kIdCancel:
        hide();
        break;
    case kApply:
        Apply();
        break;
    case kMinimise:
        showMinimized();
        break;
    case kAutoSize:
        AutoSize();
        break;
    case kUpdate:
        StartUpdater();
        break;
    case kOk: // also the system OK command (Enter)
        Apply();
        hide();
        break;
    }
}

void CSetupDlg::showEvent(QShowEvent* event)
{
    CSkinDialog::showEvent(event);
    LoadControls();
}

void CSetupDlg::LoadControls()
{
    if (context_.loggedIn && context_.loggedIn())
    {
        Box(kPauseGrowth)->setEnabled(true);
        Box(kAutoLogin)->setEnabled(true);
        Control(kUpdate)->setEnabled(true);
    }
    std::lock_guard<std::recursive_mutex> lock(context_.settings->Mutex());
    CSystemSetting& settings = *context_.settings;
    // A preset out of range is replaced by the large one in the settings themselves, so SizeRadio
    // below never returns null.
    if (settings.sizePreset < 0 || settings.sizePreset > 2)
        settings.ApplySizePreset(2);
    // Radio buttons of one parent exclude each other; clear them all before checking the preset's.
    for (int i = 0; i < 3; ++i)
    {
        SizeRadio(i)->setAutoExclusive(false);
        SizeRadio(i)->setChecked(false);
        SizeRadio(i)->setAutoExclusive(true);
    }
    SizeRadio(settings.sizePreset)->setChecked(true);
    for (const BoxRow& row : kBoxes)
        Box(row.id)->setChecked(settings.*row.field);
    if (settings.timeChoice < 0 || settings.timeChoice >= kTimeChoiceCount)
        settings.timeChoice = 0;
    TimeList()->setCurrentIndex(settings.timeChoice);
}

void CSetupDlg::Apply()
{
    // A unique_lock rather than a lock_guard, so the lock can be released before the tray callback
    // at the end runs.
    std::unique_lock<std::recursive_mutex> lock(context_.settings->Mutex());
    CSystemSetting& settings = *context_.settings;
    // When locked, the stored preset and window size are left as they are. Otherwise the first
    // checked radio's preset is written, and its stored size is handed to the pet window.
    if (!sizeLocked_)
    {
        for (int i = 0; i < 3; ++i)
            if (SizeRadio(i)->isChecked())
            {
                settings.ApplySizePreset(i);
                break;
            }
        if (context_.applyWindowSize)
            context_.applyWindowSize(settings.windowSize.first, settings.windowSize.second);
    }
    // Compared before the field is overwritten, so the tray icon is refreshed only when the pause
    // actually changed.
    const bool pauseChanged = settings.pauseGrowth != Box(kPauseGrowth)->isChecked();
    settings.autoMode = Box(kQuietFullScreen)->isChecked();
    settings.pauseGrowth = Box(kPauseGrowth)->isChecked();
    // The pause command goes to the pet window on every apply while the box is checked, not only
    // when the box changes.
    if (settings.pauseGrowth && context_.postCommand)
        context_.postCommand(kPauseGrowthCommand);
    settings.timeChoice = TimeList()->currentIndex();
    settings.autoLogin = Box(kAutoLogin)->isChecked();
    settings.autostart = Box(kAutostart)->isChecked();
    settings.skipExitDialog = Box(kNoRemind)->isChecked();
    settings.mute = Box(kMute)->isChecked();
    if (settings.mute)
        context_.bus->PostNoParams(Msg::StopTimedSounds);
    UpdateAutostartShortcut();
    // A failed save only puts a line on the console; the settings stay changed in memory.
    if (settings.SaveConfigFile(std::string()) != 0)
        context_.bus->Post(Msg::ConsoleLine, "%s%s", ("cannot save " + settings.configPath).c_str(), "light red");
    lock.unlock();
    if (pauseChanged && context_.selectTrayIcon)
        context_.selectTrayIcon();
}

void CSetupDlg::AutoSize()
{
    const int width = context_.screenWidth ? context_.screenWidth() : 0;
    {
        std::lock_guard<std::recursive_mutex> lock(context_.settings->Mutex());
        context_.settings->ApplySizePreset(PresetForScreenWidth(width));
    }
    // The preset reaches Apply through the controls: LoadControls checks its radio, and Apply
    // reads the checked radio back and resizes the window unless the size is locked.
    LoadControls();
    Apply();
}

void CSetupDlg::LockSizeControls()
{
    for (int i = 0; i < 3; ++i)
        SizeRadio(i)->setEnabled(false);
    Control(kAutoSize)->setEnabled(false);
    sizeLocked_ = true;
}

void CSetupDlg::UnlockSizeControls()
{
    for (int i = 0; i < 3; ++i)
        SizeRadio(i)->setEnabled(true);
    Control(kAutoSize)->setEnabled(true);
    sizeLocked_ = false;
}

std::string CSetupDlg::AutostartPath() const
{
    // An empty autostart folder gives an empty path, and UpdateAutostartShortcut then writes and
    // removes nothing.
    return context_.autostartFolder.empty() ? std::string() : context_.autostartFolder + "/" + kAutostartEntry;
}

void CSetupDlg::UpdateAutostartShortcut()
{
    const std::string path = AutostartPath();
    if (path.empty())
        return;
    // The entry is a file written and removed here; no command interpreter takes part.
    std::error_code error;
    // Apply calls this while it holds the settings lock. With autostart off, both the entry and
    // its icon are removed, and any failure lands in `error` unreported.
    if (!context_.settings->autostart)
    {
        std::filesystem::remove(path, error);
        std::filesystem::remove(context_.autostartFolder + "/" + kAutostartIcon, error);
        return;
    }
    std::filesystem::create_directories(context_.autostartFolder, error);
    const std::string target = context_.workDirectory + "/Patchwarden";
    // The entry shows the program's icon: a picture beside it, as the entry's own folder is the one written.
    std::string icon;
    if (context_.programIcon)
    {
        const QImage picture = context_.programIcon();
        const std::string iconPath = context_.autostartFolder + "/" + kAutostartIcon;
        // A null picture or a failed save leaves the entry without an icon, but the entry is still
        // written.
        if (!picture.isNull() && picture.save(QString::fromStdString(iconPath), "PNG"))
            icon = iconPath;
        else
            context_.bus->Post(Msg::ConsoleLine, "%s%s", ("cannot write " + iconPath).c_str(), "light red");
    }
    // The entry points at Patchwarden in the install root; a failed write is logged with the
    // entry's path.
    if (!CreateShortcut(path.c_str(), target.c_str(), context_.workDirectory.c_str(),
                        icon.empty() ? nullptr : icon.c_str(), 0, 0, "-direct", nullptr))
        context_.bus->Post(Msg::ConsoleLine, "%s%s", ("cannot write " + path).c_str(), "light red");
}

void CSetupDlg::StartUpdater()
{
    // Renewhand is started from the install root and given the client's version text; a failed
    // start only logs a line on the console.
    if (!hl::Services::current().processes->start(context_.workDirectory + "/Renewhand", {context_.version},
                                                  context_.workDirectory))
        context_.bus->Post(Msg::ConsoleLine, "%s%s", "cannot start Renewhand", "light red");
}
