#include "renewhand/ui/CStep4.h"

#include "renewhand/ui/CSuperLinkCtrl.h"

#include <QVBoxLayout>

CStep4::CStep4(QWidget* parent) : CStepPage(parent)
{
    AddText("感谢使用在线升级");
    AddText("目前没有推荐给您的产品更新。");
    AddText("如果您想了解翻滚仔产品的最新发布动态，");
    AddText("请关注：");
    link_ = new CSuperLinkCtrl(kProductAddress, this);
    link_->SetLink(kProductAddress);
    Layout()->addWidget(link_);
    AddText("感谢使用在线升级");
    Layout()->addStretch();
}

void CStep4::OnEnterStep(CWizardSteps& frame)
{
    frame.SetFinishButtons();
}
