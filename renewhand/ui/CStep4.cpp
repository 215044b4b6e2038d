/*
 * Lays out the no-update page with a link to the product address. The notice label is kept so that
 * ShowUnverifiable can replace its text.
 */
#include "renewhand/ui/CStep4.h"

#include "renewhand/ui/CSuperLinkCtrl.h"

#include <QLabel>
#include <QVBoxLayout>

CStep4::CStep4(QWidget* parent) : CStepPage(parent)
{
    AddText("感谢使用在线升级");
    notice_ = AddText("目前没有推荐给您的产品更新。");
    AddText("如果您想了解翻滚仔产品的最新发布动态，");
    AddText("请关注：");
    link_ = new CSuperLinkCtrl(kProductAddress, this);
    link_->SetLink(kProductAddress);
    Layout()->addWidget(link_);
    AddText("感谢使用在线升级");
    Layout()->addStretch();
}

void CStep4::ShowUnverifiable(const std::string& version)
{
    notice_->setText(QString("新版本 %1 已发布，但无法验证其安装程序，未下载。").arg(QString::fromStdString(version)));
    notice_->setWordWrap(true);
}

void CStep4::OnEnterStep(CWizardSteps& frame)
{
    frame.SetFinishButtons();
}
