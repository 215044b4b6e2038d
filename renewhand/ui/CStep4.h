#pragma once
#include "renewhand/ui/CStepPage.h"

#include <string>

class CSuperLinkCtrl;
class QLabel;

/// No update: only Finish remains.
class CStep4 : public CStepPage
{
public:
    /// The product's web address the link opens.
    static constexpr const char* kProductAddress = "https://hearthling.example.org/";

    explicit CStep4(QWidget* parent);
    void OnEnterStep(CWizardSteps& frame) override;
    CSuperLinkCtrl* Link() { return link_; }
    /// In place of "no update": a newer version exists, but its installer cannot be verified and is not fetched.
    void ShowUnverifiable(const std::string& version);
    QLabel* Notice() { return notice_; }

private:
    CSuperLinkCtrl* link_;
    QLabel* notice_;
};
