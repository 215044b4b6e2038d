/*
 * Runs the update check. Entering the page starts QueryUpdateList on a worker thread and starts a
 * 300 ms timer that moves the progress bar on each tick. Once the worker is done, its result is
 * copied into the frame, the bar finishes, and the frame is sent to step 3 or step 4.
 */
#include "renewhand/ui/CStep2.h"

#include "renewhand/ui/CRenewhandDlg.h"
#include "renewhand/ui/CStep4.h"

#include "platform/Services.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <iostream>

CStep2::CStep2(CRenewhandDlg& frame) : CStepPage(&frame), frame_(frame)
{
    AddText("欢迎使用在线升级");
    AddText("正在为您检查最新的产品及组件，请稍候。");
    AddText("该过程可能需要几分钟。");
    AddText("正在连接服务器");
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    Layout()->addWidget(bar_);
    Layout()->addStretch();
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CStep2::~CStep2()
{
    if (worker_.joinable())
        worker_.join();
}

void CStep2::OnEnterStep(CWizardSteps& steps)
{
    timer_.start();
    steps.View().SetButton(IWizardView::Next, true, false);
    // A worker from an earlier visit is joined before worker_ is reassigned, because assigning
    // over a joinable std::thread terminates the program.
    if (worker_.joinable())
        worker_.join();
    workerDone_ = false;
    resultTaken_ = false;
    const RenewhandSettings& s = frame_.Settings();
    worker_ = std::thread(
        [this, jump = s.jumpServer, version = s.currentVersion, index = frame_.listIndex]
        {
            result_ = QueryUpdateList(jump, version, index);
            workerDone_ = true;
        });
}

void CStep2::OnLeaveStep(CWizardSteps&)
{
    timer_.stop();
}

void CStep2::OnTimer()
{
    if (workerDone_ && !resultTaken_)
    {
        // The worker's part ends here: its answer goes to the frame, and the bar finishes in a few ticks.
        resultTaken_ = true;
        progress_ = 95;
        frame_.entries = result_.entries;
        frame_.listIndex = result_.listIndex;
        frame_.newVersion = result_.newVersion;
        updateFound_ = result_.updateFound;
        if (!updateFound_)
            std::cerr << "Renewhand: no update: " << result_.reason << "\n";
        if (result_.unverifiable)
            static_cast<CStep4*>(frame_.Page(4))->ShowUnverifiable(result_.newVersion);
    }
    // Each tick adds 0 to 7, so from 95 it takes at least one tick to reach 100. Before the answer
    // arrives the bar can sit at 100, since only a taken result ends the step.
    progress_ += static_cast<float>(hl::Services::current().random->next() % 8);
    bar_->setValue(std::min(100, static_cast<int>(progress_)));
    if (progress_ >= 100 && resultTaken_)
    {
        progress_ = 0;
        frame_.PostStepMessage(updateFound_ ? 3 : 4, 0);
    }
}
