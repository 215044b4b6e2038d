#pragma once
#include "renewhand/CDownloadWorker.h"
#include "renewhand/CWizardSteps.h"
#include "renewhand/UpdateEntry.h"

#include "skin/CSkinDialog.h"

#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

class CPetBitmapButton;
class CStepPage;

/// What the wizard needs to know from outside: the client's version, the list index, the jump-link server,
/// the install root and the installer server of the server line.
struct RenewhandSettings
{
    std::string currentVersion;
    std::uint32_t listIndex = 0;
    std::string jumpServer;
    std::string root;
    InstallerServer server;
};

/// The wizard's frame in the dialogs' skin: their paper, shape and skinned buttons, the five pages over the page
/// area; the step machine decides what shows.
class CRenewhandDlg : public CSkinDialog, public IWizardView
{
public:
    explicit CRenewhandDlg(RenewhandSettings settings, QWidget* parent = nullptr);
    ~CRenewhandDlg() override;

    // IWizardView
    void SetButton(Button button, bool enabled, bool shown) override;
    void SetIcon() override {}
    void EndDialog(int result) override;
    int Ask(const std::string& text, const std::string& caption, unsigned flags) override;
    void PostStepMessage(WPARAM step, LPARAM swallow) override;

    /// WM_USER + 100 followed by WM_CLOSE, as the download step ends the wizard.
    void ExitAndClose();

    CWizardSteps& Steps() { return steps_; }
    CPetBitmapButton* ButtonOf(Button button);
    CStepPage* Page(unsigned step) { return pages_.at(step - 1); }

    const RenewhandSettings& Settings() const { return settings_; }
    /// Filled by the checking step.
    std::vector<UpdateEntry> entries;
    std::uint32_t listIndex = 0;
    std::string newVersion;

    /// Escape: asks like Cancel until the work is finished.
    void reject() override;

protected:
    void OnCommand(int id, int code) override;
    void closeEvent(QCloseEvent* event) override;

private:
    RenewhandSettings settings_;
    CWizardSteps steps_;
    std::vector<CStepPage*> pages_;
    QPixmap background_;
    CPetBitmapButton* cancel_;
    CPetBitmapButton* next_;
    CPetBitmapButton* back_;
    CPetBitmapButton* finish_;
    bool ending_ = false;
};
