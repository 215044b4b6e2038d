/*
 * Builds the exit question and decides how it ends. OK goes through Confirm, which writes the
 * no-remind choice into the settings under their mutex, saves them and ends with kConfirmed; the
 * other buttons end the run with their own codes. When the settings already hold skipExitDialog,
 * showEvent ticks the box and schedules Confirm, so the dialog answers itself once shown.
 */
#include "ui/CExitDlg.h"

#include "app/settings/CSystemSetting.h"
#include "skin/CDialogImages.h"
#include "skin/SkinStyle.h"

#include <QCheckBox>
#include <QTimer>

#include <cstdio>
#include <mutex>

CExitDlg::CExitDlg(CSystemSetting& settings, QWidget* parent) : CSkinDialog(parent), settings_(settings)
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    SetUpSkin(art.Background(CDialogImages::kExitBackground), 0);
    StayAbovePetOnScreen();
    SetControlColour(SkinStyle::PaperColour());
    AddButton(kOk, art.FirstStrip(CDialogImages::kTextButton), QPoint(73, 135), QStringLiteral("确 定"));
    AddButton(kCancel, art.FirstStrip(CDialogImages::kTextButton), QPoint(185, 135), QStringLiteral("取 消"));
    AddButton(kMinimise, art.FirstStrip(CDialogImages::kMinimiseButton), QPoint(263, 6), QString(), -1);
    AddButton(kClose, art.FirstStrip(CDialogImages::kCloseButton), QPoint(286, 6), QString(), -1);
    AddCheckBox(kNoRemind, QStringLiteral("下次关闭时不需要提醒我"), QPoint(83, 86));
    CentreOverParent();
}

QCheckBox* CExitDlg::NoRemindBox() const
{
    return ControlAs<QCheckBox>(kNoRemind);
}

void CExitDlg::reject()
{
    done(0);
}

void CExitDlg::OnCommand(int id, int code)
{
    if (!ActsAtThePress(id, code))
        return;
    switch (id)
    {
    case kOk:
    // kIdOk confirms like the OK button. kIdCancel ends with 0, the same result as Escape through
    // reject.
    case kIdOk:
        Confirm();
        break;
    case kIdCancel:
        done(0);
        break;
    case kCancel:
    case kClose:
        // Cancel and close return their own ids, 2028 and 2064.
        done(id);
        break;
    case kMinimise:
        // A minimised question without a taskbar entry could not be found again: it goes away unanswered.
        done(kCancel);
        break;
    }
}

void CExitDlg::showEvent(QShowEvent* event)
{
    CSkinDialog::showEvent(event);
    bool skip = false;
    {
        // The lock covers only the read, so the box is ticked after it is released.
        std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
        skip = settings_.skipExitDialog;
    }
    NoRemindBox()->setChecked(skip);
    // Confirm runs from the event loop once the show has finished. If the dialog is hidden by
    // then, Confirm returns without touching the settings.
    if (skip)
        QTimer::singleShot(1, this, [this] { Confirm(); });
}

void CExitDlg::Confirm()
{
    if (!isVisible())
        return;
    std::lock_guard<std::recursive_mutex> lock(settings_.Mutex());
    settings_.skipExitDialog = NoRemindBox()->isChecked();
    if (settings_.SaveConfigFile(std::string()) != 0)
        std::fprintf(stderr, "cannot save %s\n", settings_.configPath.c_str());
    done(kConfirmed);
}
