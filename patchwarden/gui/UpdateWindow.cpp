#include "patchwarden/gui/UpdateWindow.h"

#include "patchwarden/ClientStart.h"
#include "patchwarden/gui/Artwork.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/CPetHyperLink.h"
#include "skin/SkinStyle.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimerEvent>
#include <mutex>
#include <system_error>
#include <thread>

namespace hl
{
namespace
{
const QColor kTextColour(0x38, 0x30, 0x09);
constexpr int kWidth = 476;
constexpr int kHeight = 318;

// The links open their pages on the jump-link server in the user's browser.
CPetHyperLink* MakeLink(QWidget* parent, const QString& text, const QString& path, QPoint at)
{
    auto* link = new CPetHyperLink(text, parent);
    const std::string url = ClientStart::WebAddress() + path.toStdString();
    link->onClick = [url]
    {
        if (IUrlOpener* urls = Services::current().urls)
            urls->open(url);
    };
    link->adjustSize();
    link->move(at);
    return link;
}

// A skinned title button at its place, counted from the window's right edge as on the client's dialogs.
CPetBitmapButton* MakeTitleButton(QWidget* parent, int slot, int fromRight)
{
    auto* button = new CPetBitmapButton(parent);
    button->SetImageList(CDialogImages::Instance().FirstStrip(slot));
    button->SetImages(0, 1, 2);
    button->setFocusPolicy(Qt::NoFocus);
    button->move(kWidth - fromRight, 6);
    return button;
}
} // namespace

/// Carries the worker's calls to the window's thread; once the window is gone they are dropped.
class UpdateWindow::Bridge : public IUpdateView
{
public:
    explicit Bridge(UpdateWindow* window) : window_(window) {}

    void SetStatusText(const std::string& text) override
    {
        Post([text](UpdateWindow* w) { w->SetStatusText(QString::fromStdString(text)); });
    }
    void SetCurrentFile(const std::string& name, int number) override
    {
        Post([name, number](UpdateWindow* w) { w->SetCurrentFile(QString::fromStdString(name), number); });
    }
    void SetFileCount(int total) override
    {
        Post([total](UpdateWindow* w) { w->SetFileCount(total); });
    }
    void SetProgress(double fraction) override
    {
        Post([fraction](UpdateWindow* w) { w->SetProgress(fraction); });
    }
    void ShowFinished() override
    {
        Post([](UpdateWindow* w) { w->ShowFinished(); });
    }
    void StopFakeProgress() override
    {
        Post([](UpdateWindow* w) { w->StopFakeProgress(); });
    }
    void ShowFull() override
    {
        Post([](UpdateWindow* w) { w->ShowFull(); });
    }
    void Hide() override
    {
        Post([](UpdateWindow* w) { w->hide(); });
    }
    void End(int result) override
    {
        Post([result](UpdateWindow* w) { w->End(result); });
    }
    bool Exists() const override { return exists.load(); }
    bool Cancelled() const override { return cancelled.load(); }

    std::atomic<bool> exists{true};
    std::atomic<bool> cancelled{false};

    /// Called by the window's destructor: later calls are dropped.
    void Detach()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        exists = false;
        window_ = nullptr;
    }

private:
    template <class F> void Post(F f)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!window_)
            return;
        QPointer<UpdateWindow> window = window_;
        QMetaObject::invokeMethod(
            window_,
            [window, f]
            {
                if (window && window->bridge_->exists.load())
                    f(window.data());
            },
            Qt::QueuedConnection);
    }
    std::mutex mutex_;
    UpdateWindow* window_; ///< null once the window is gone
};

UpdateWindow::UpdateWindow(IRandom& random, std::function<std::int64_t()> unixTime, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), random_(random), unixTime_(std::move(unixTime)),
      bridge_(std::make_shared<Bridge>(this))
{
    setWindowTitle(QStringLiteral("翻滚仔登录"));
    setFixedSize(kWidth, kHeight);
    setMask(SkinStyle::RoundedRegion(rect()));
    setFont(SkinStyle::Font(12));
    setFocusPolicy(Qt::StrongFocus);
    background_ = QPixmap::fromImage(Artwork::UpdateBackground(QSize(kWidth, kHeight)));

    CDialogImages::Instance().Load();
    minimise_ = MakeTitleButton(this, CDialogImages::kMinimiseButton, 67);
    close_ = MakeTitleButton(this, CDialogImages::kCloseButton, 44);
    connect(minimise_, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(close_, &QAbstractButton::clicked, this, [this] { Cancel(2); });

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(24, kHeight - 74, kWidth - 48, 14);
    status_ = new QLabel(QStringLiteral("Static"), this);
    status_->setGeometry(24, kHeight - 54, kWidth - 48, 20);
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, kTextColour);
    status_->setPalette(palette);

    // The slow-update link also carries the file count ("3 of 7"), in the status text's colour.
    slowLink_ =
        MakeLink(this, QStringLiteral("升级速度慢请点这里"), QStringLiteral("/2000/"), QPoint(24, kHeight - 30));
    slowLink_->setPalette(palette);
    MakeLink(this, QStringLiteral("免费注册"), QStringLiteral("/100/"), QPoint(320, 121));
    MakeLink(this, QStringLiteral("忘记密码？"), QStringLiteral("/110/"), QPoint(320, 153));

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    SetProgress(0);
    SetFileCount(0);
    SetCurrentFile(QString(), 0);
    SetStatusText(QStringLiteral("正在连接升级服务器"));
    fakeTimer_ = startTimer(400);
}

UpdateWindow::~UpdateWindow()
{
    bridge_->Detach();
    if (worker_.joinable())
        worker_.join();
}

IUpdateView& UpdateWindow::View()
{
    return *bridge_;
}

std::shared_ptr<IUpdateView> UpdateWindow::SharedView() const
{
    return bridge_;
}

int UpdateWindow::RunModal(std::function<void(IUpdateView&)> worker)
{
    QEventLoop loop;
    loop_ = &loop;
    // The worker may outlive the window (the user closed it): it then finishes without touching it.
    try
    {
        worker_ = startThread([worker, view = bridge_] { worker(*view); });
    }
    catch (const std::system_error&)
    {
        // Nothing will end the window by itself: it says why and waits for the user.
        SetStatusText(QStringLiteral("无法创建下载任务"));
        ShowFull();
    }
    loop.exec();
    loop_ = nullptr;
    return result_;
}

void UpdateWindow::SetStatusText(const QString& text)
{
    status_->setText(text);
    update();
}

void UpdateWindow::SetCurrentFile(const QString& name, int number)
{
    fileName_ = name;
    fileNumber_ = number;
    SetStatusText(name);
    slowLink_->setText(QStringLiteral("%1 of %2").arg(number).arg(fileTotal_).left(19));
    slowLink_->adjustSize();
}

void UpdateWindow::SetFileCount(int total)
{
    fileTotal_ = total;
    SetCurrentFile(fileName_, fileNumber_);
}

void UpdateWindow::SetProgress(double fraction)
{
    progress_->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100));
}

void UpdateWindow::ShowFinished()
{
    SetStatusText(QStringLiteral("升级完毕，谢谢使用翻滚仔!"));
    SetProgress(1);
    SetCurrentFile(QString(), fileTotal_);
    status_->show();
    SetStatusText(QStringLiteral("升级完毕，谢谢使用翻滚仔!"));
}

void UpdateWindow::StopFakeProgress()
{
    if (fakeTimer_)
        killTimer(fakeTimer_);
    fakeTimer_ = 0;
    fakeProgress_ = 0;
}

void UpdateWindow::ShowFull()
{
    show();
    raise();
    // The keys that end the update (Enter, Escape) reach the window only when it has the keyboard; it appears while
    // the user looks at the splash, which gave the keyboard to nobody.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    update();
}

void UpdateWindow::End(int result)
{
    // The first end decides: the worker's end that follows the user's (it stops once the user ended the window)
    // changes nothing.
    if (ended_)
        return;
    ended_ = true;
    result_ = result;
    hide();
    if (loop_)
        loop_->quit();
}

void UpdateWindow::Cancel(int result)
{
    bridge_->cancelled = true;
    End(result);
}

QString UpdateWindow::StatusText() const
{
    return status_->text();
}

QString UpdateWindow::CountText() const
{
    return slowLink_->text();
}

int UpdateWindow::ProgressValue() const
{
    return progress_->value();
}

void UpdateWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

void UpdateWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void UpdateWindow::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(Qt::BusyCursor);
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragFrom_);
}

void UpdateWindow::keyPressEvent(QKeyEvent* event)
{
    // As the close button's command: Escape gives up (2); Enter gives up and lets the caller start the client (1).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Cancel(1);
    else if (event->key() == Qt::Key_Escape)
        Cancel(2);
    else
        QWidget::keyPressEvent(event);
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the worker finishes its downloads without the window and starts nothing.
    bridge_->exists = false;
    End(2);
    event->accept();
}

void UpdateWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != fakeTimer_)
        return QWidget::timerEvent(event);
    if (fakeProgress_ >= 1)
        fakeProgress_ = 0;
    else
    {
        random_.seed(static_cast<std::uint32_t>(unixTime_()));
        fakeProgress_ += (random_.next() % 10) * 0.01 + 0.03;
    }
    SetProgress(fakeProgress_);
}
} // namespace hl
