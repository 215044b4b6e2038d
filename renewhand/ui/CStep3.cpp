/*
 * Shows the chosen update's file name, size in KB and details. The entry is read from the frame
 * each time the page is entered.
 */
#include "renewhand/ui/CStep3.h"

#include "renewhand/ui/CRenewhandDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

CStep3::CStep3(CRenewhandDlg& frame) : CStepPage(&frame), frame_(frame)
{
    AddText("当前有以下可用的更新");
    AddText("更新内容");
    auto* row = new QHBoxLayout;
    fileName_ = new QLabel(this);
    size_ = new QLabel(this);
    size_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(fileName_, 1);
    row->addWidget(size_);
    row->addWidget(new QLabel("KB", this));
    Layout()->addLayout(row);
    AddText("详细信息");
    details_ = new QTextEdit(this);
    details_->setReadOnly(true);
    Layout()->addWidget(details_, 1);
}

void CStep3::OnEnterStep(CWizardSteps&)
{
    // With an index past the end of the list, the labels keep whatever they showed before.
    if (frame_.listIndex >= frame_.entries.size())
        return;
    const UpdateEntry& entry = frame_.entries[frame_.listIndex];
    size_->setText(QString::number(entry.size));
    fileName_->setText(QString::fromStdString(entry.fileName));
    details_->setPlainText(QString::fromStdString(entry.info));
}

void CStep3::OnLeaveStep(CWizardSteps& steps)
{
    // Leaving the page by any route asks the step machine for step 5, the download.
    steps.PostStepMessage(5, 1);
}
