#pragma once
#include "renewhand/ui/CStepPage.h"

class CSuperLinkCtrl;

/// No update: only Finish remains.
class CStep4 : public CStepPage
{
public:
    /// The product's web address the link opens.
    static constexpr const char* kProductAddress = "https://hearthling.example.org/";

    explicit CStep4(QWidget* parent);
    void OnEnterStep(CWizardSteps& frame) override;
    CSuperLinkCtrl* Link() { return link_; }

private:
    CSuperLinkCtrl* link_;
};
