#pragma once
#include "renewhand/QueryUpdateList.h"
#include "renewhand/ui/CStepPage.h"

#include <QTimer>

#include <atomic>
#include <thread>

class CRenewhandDlg;
class QProgressBar;

/// Checking: asks for the version list on a worker while the bar creeps on, then sends the frame to step 3
/// (an update) or 4 (none).
class CStep2 : public CStepPage
{
public:
    explicit CStep2(CRenewhandDlg& frame);
    ~CStep2() override;
    void OnEnterStep(CWizardSteps& steps) override;
    void OnLeaveStep(CWizardSteps& steps) override;

private:
    void OnTimer();

    CRenewhandDlg& frame_; // the frame owns this page
    QProgressBar* bar_;
    QTimer timer_;
    float progress_ = 0;
    bool updateFound_ = true;
    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    bool resultTaken_ = false;
    UpdateQuery result_; // written by the worker before workerDone_, read after
};
