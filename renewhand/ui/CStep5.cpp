/*
 * Runs the download page. Entering it fills in the chosen entry, routes message boxes through the
 * GUI thread, and starts CDownloadWorker on a worker thread. Progress reports are queued back to
 * the page and shown through DownloadStats, and a download that ends without being cancelled
 * closes the wizard through ExitAndClose. The worker and the message box share cancel_, and the
 * destructor sets it before joining.
 */
#include "renewhand/ui/CStep5.h"

#include "platform/qt/GuiThreadMessageBox.h"
#include "renewhand/CDownloadWorker.h"
#include "renewhand/DownloadStats.h"
#include "renewhand/ui/CRenewhandDlg.h"
#include "renewhand/ui/CSuperLinkCtrl.h"

#include "platform/Services.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <iostream>

namespace
{
QLabel* RightAligned(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
} // namespace

CStep5::CStep5(CRenewhandDlg& frame) : CStepPage(&frame), frame_(frame)
{
    AddText("正在下载更新");
    AddText("更新内容:");
    auto* grid = new QGridLayout;
    name_ = new QLabel("Name", this);
    size_ = RightAligned("0", this);
    grid->addWidget(name_, 0, 0, 1, 4);
    grid->addWidget(size_, 0, 4);
    grid->addWidget(new QLabel("KB", this), 0, 5);
    grid->addWidget(new QLabel("估计剩余:", this), 1, 0);
    // The starting 99 and 59 match what DownloadStats shows while no remaining time can be
    // estimated.
    minutes_ = RightAligned("99", this);
    seconds_ = RightAligned("59", this);
    rate_ = RightAligned("0.00", this);
    grid->addWidget(minutes_, 1, 1);
    grid->addWidget(new QLabel("分", this), 1, 2);
    grid->addWidget(seconds_, 1, 3);
    grid->addWidget(new QLabel("秒", this), 1, 4);
    grid->addWidget(rate_, 2, 1);
    grid->addWidget(new QLabel("KB/秒", this), 2, 2);
    amount_ = new QLabel("0 KB/0 KB", this);
    amount_->setAlignment(Qt::AlignCenter);
    grid->addWidget(new QLabel("(", this), 2, 3);
    grid->addWidget(amount_, 2, 4);
    grid->addWidget(new QLabel(")", this), 2, 5);
    Layout()->addLayout(grid);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    Layout()->addWidget(bar_);
    link_ = new CSuperLinkCtrl("下载速度慢请点击这里", this);
    Layout()->addWidget(link_);
    Layout()->addStretch();
    // Every label except the link gets black text on a transparent background.
    for (QLabel* label : findChildren<QLabel*>())
    {
        if (label != link_)
            label->setStyleSheet("color: black; background: transparent;");
    }
}

CStep5::~CStep5()
{
    // cancel_ is raised before the join. The previous message box is restored only after the
    // worker has finished, because until then the worker may still ask through the replacement.
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
    if (boxes_)
        hl::Services::current().messageBox = previousBox_;
}

void CStep5::OnEnterStep(CWizardSteps&)
{
    // Re-entering while the worker is running, or with an index past the end of the list, starts
    // nothing.
    if (worker_.joinable() || frame_.listIndex >= frame_.entries.size())
        return;
    // The entry is copied by value because the worker keeps it for the whole download.
    const UpdateEntry entry = frame_.entries[frame_.listIndex];
    name_->setText(QString::fromStdString(entry.fileName));
    size_->setText(QString::number(entry.size));
    const RenewhandSettings& s = frame_.Settings();
    link_->SetLink(QString::fromStdString(s.jumpServer + "/2000/" + frame_.newVersion));

    // The worker's questions appear on this window's thread; installed before the worker starts, so it sees it.
    hl::Services& services = hl::Services::current();
    previousBox_ = services.messageBox;
    boxes_ = std::make_unique<hl::GuiThreadMessageBox>(this, *previousBox_, &cancel_);
    services.messageBox = boxes_.get();
    // The worker holds a QPointer to the page, so each queued update checks that the page still
    // exists before touching it.
    QPointer<CStep5> page(this);
    worker_ = std::thread(
        [this, page, entry, root = s.root, server = s.server]
        {
            auto progress = [page](const DownloadTask& task, double rate)
            {
                QMetaObject::invokeMethod(
                    page.data(),
                    [page, task, rate]
                    {
                        if (page)
                            page->ShowDownloadStats(task, rate);
                    },
                    Qt::QueuedConnection);
            };
            CDownloadWorker worker(root, progress, &cancel_);
            const CDownloadWorker::Outcome outcome = worker.Run(entry, server);
            std::cerr << "Renewhand: download ended (" << static_cast<int>(outcome) << ")\n";
            // A cancelled download returns without closing the wizard.
            if (outcome == CDownloadWorker::Outcome::Cancelled)
                return;
            QMetaObject::invokeMethod(
                page.data(),
                [page]
                {
                    if (page)
                        page->frame_.ExitAndClose();
                },
                Qt::QueuedConnection);
        });
}

void CStep5::ShowDownloadStats(const DownloadTask& task, double rate)
{
    // For example, 300 KB of 1000 KB at 1024 bytes per second shows 30 percent, a rate of 1.00,
    // and 11 minutes 40 seconds remaining.
    const DownloadStats stats = DownloadStats::Compute(task.total, rate, task.received);
    bar_->setValue(stats.percent);
    rate_->setText(QString::fromStdString(stats.rate));
    amount_->setText(QString::fromStdString(stats.amount));
    seconds_->setText(QString::number(stats.seconds));
    minutes_->setText(QString::number(stats.minutes));
}
