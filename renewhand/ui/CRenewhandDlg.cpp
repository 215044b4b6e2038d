#include "renewhand/ui/CRenewhandDlg.h"

#include "renewhand/ui/CStep1.h"
#include "renewhand/ui/CStep2.h"
#include "renewhand/ui/CStep3.h"
#include "renewhand/ui/CStep4.h"
#include "renewhand/ui/CStep5.h"

#include "platform/Services.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 320;
const QRect kPageRect(0, 0, kWidth, kHeight - 48);
} // namespace

CRenewhandDlg::CRenewhandDlg(RenewhandSettings settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), settings_(std::move(settings)), steps_(*this)
{
    listIndex = settings_.listIndex;
    setWindowTitle("翻滚仔");
    setFixedSize(kWidth, kHeight);
    setStyleSheet("CRenewhandDlg { background: #f4f0d8; }");

    cancel_ = new QPushButton("取消", this);
    next_ = new QPushButton("下一步", this);
    back_ = new QPushButton("上一步", this);
    finish_ = new QPushButton("完成", this);
    const int y = kHeight - 38;
    back_->setGeometry(kWidth - 330, y, 100, 28);
    next_->setGeometry(kWidth - 220, y, 100, 28);
    finish_->setGeometry(kWidth - 220, y, 100, 28);
    cancel_->setGeometry(kWidth - 110, y, 100, 28);
    for (QPushButton* b : {cancel_, next_, back_, finish_})
        b->setAutoDefault(false);
    back_->hide();
    connect(next_, &QPushButton::clicked, this, [this] { steps_.OnNext(); });
    connect(finish_, &QPushButton::clicked, this, [this] { steps_.OnFinish(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { steps_.OnCancel(); });

    pages_ = {new CStep1(this), new CStep2(*this), new CStep3(*this), new CStep4(this), new CStep5(*this)};
    for (CStepPage* page : pages_)
    {
        page->setGeometry(kPageRect);
        steps_.AddStepPage(*page);
    }
    steps_.ShowStep(1);
}

CRenewhandDlg::~CRenewhandDlg() = default;

void CRenewhandDlg::SetButton(Button button, bool enabled, bool shown)
{
    if (QPushButton* b = ButtonOf(button))
    {
        b->setEnabled(enabled);
        b->setVisible(shown);
    }
}

QPushButton* CRenewhandDlg::ButtonOf(Button button)
{
    switch (button)
    {
    case Cancel:
        return cancel_;
    case Next:
        return next_;
    case Back:
        return back_;
    case Finish:
        return finish_;
    }
    return nullptr;
}

void CRenewhandDlg::EndDialog(int result)
{
    ending_ = true;
    done(result == hl::IDOK ? QDialog::Accepted : QDialog::Rejected);
}

int CRenewhandDlg::Ask(const std::string& text, const std::string& caption, unsigned flags)
{
    return hl::Services::current().messageBox->show(text, caption, flags);
}

void CRenewhandDlg::PostStepMessage(WPARAM step, LPARAM swallow)
{
    QMetaObject::invokeMethod(
        this, [this, step, swallow] { steps_.OnStepMessage(step, swallow); }, Qt::QueuedConnection);
}

void CRenewhandDlg::ExitAndClose()
{
    steps_.OnExitRequest();
    steps_.OnCloseRequest();
}

void CRenewhandDlg::reject()
{
    // Escape: the same question as Cancel until the work is finished.
    steps_.OnCloseRequest();
}

void CRenewhandDlg::closeEvent(QCloseEvent* event)
{
    if (ending_)
    {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    steps_.OnCloseRequest();
}

void CRenewhandDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 4.5, 4.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CRenewhandDlg::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere on the background drags the frame, as a caption would.
    if (event->button() == Qt::LeftButton)
        dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void CRenewhandDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragFrom_);
    QDialog::mouseMoveEvent(event);
}
