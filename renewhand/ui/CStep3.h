#pragma once
#include "renewhand/ui/CStepPage.h"

class CRenewhandDlg;
class QLabel;
class QTextEdit;

/// An update exists: what it is; Next goes on to the download.
class CStep3 : public CStepPage
{
public:
    explicit CStep3(CRenewhandDlg& frame);
    void OnEnterStep(CWizardSteps& steps) override;
    void OnLeaveStep(CWizardSteps& steps) override;

    QLabel* FileName() { return fileName_; }
    QLabel* Size() { return size_; }
    QTextEdit* Details() { return details_; }

private:
    CRenewhandDlg& frame_; // the frame owns this page
    QLabel* fileName_;
    QLabel* size_;
    QTextEdit* details_;
};
