#pragma once
#include "renewhand/DownloadTask.h"
#include "renewhand/ui/CStepPage.h"

#include "platform/MessageBox.h"

#include <atomic>
#include <memory>
#include <thread>

class CRenewhandDlg;
class CSuperLinkCtrl;
namespace hl
{
class GuiThreadMessageBox;
}
class QLabel;
class QProgressBar;

/// Downloading: fetches and starts the installer on a worker, shows the figures once a second, then closes the
/// wizard.
class CStep5 : public CStepPage
{
public:
    explicit CStep5(CRenewhandDlg& frame);
    ~CStep5() override;
    void OnEnterStep(CWizardSteps& steps) override;

    /// Puts the figures of a task on the page (the page's thread only).
    void ShowDownloadStats(const DownloadTask& task, double rate);

    QLabel* Amount() { return amount_; }
    QLabel* Rate() { return rate_; }
    QLabel* Minutes() { return minutes_; }
    QLabel* Seconds() { return seconds_; }
    QProgressBar* Bar() { return bar_; }
    CSuperLinkCtrl* Link() { return link_; }

private:
    CRenewhandDlg& frame_; // the frame owns this page
    QLabel* name_;
    QLabel* size_;
    QLabel* minutes_;
    QLabel* seconds_;
    QLabel* rate_;
    QLabel* amount_;
    QProgressBar* bar_;
    CSuperLinkCtrl* link_;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<hl::GuiThreadMessageBox> boxes_;
    hl::IMessageBox* previousBox_ = nullptr;
    std::thread worker_;
};
