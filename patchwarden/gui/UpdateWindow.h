#pragma once
#include "patchwarden/IUpdateView.h"
#include "platform/Random.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QEventLoop;
class QLabel;
class QProgressBar;
class CPetBitmapButton;
class CPetHyperLink;

namespace hl
{
/// The update window: invisible while the worker connects and compares, shown with the file count, the current
/// file and a progress bar while files are downloaded. It wears the dialogs' skin: cut to their rounded shape, skinned
/// minimise and close buttons, links and caption font, dragged by its background.
class UpdateWindow : public QWidget
{
    Q_OBJECT
public:
    /// random: the source of the moving bar shown before the file count is known.
    UpdateWindow(IRandom& random, std::function<std::int64_t()> unixTime, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    /// The view the worker drives from its thread.
    IUpdateView& View();
    /// The same view, shared with a worker that may outlive the window (it then drops its calls).
    std::shared_ptr<IUpdateView> SharedView() const;
    /// Runs the worker on its own thread and a local event loop until the window ends; returns 1 or 2. The worker
    /// may go on after the window ended: the window's destructor waits for it unless the caller took it over.
    /// When no thread can be made for the worker, the window says "无法创建下载任务" and shows itself, so the user can
    /// end it (Enter: 1, Escape or the close button: 2).
    int RunModal(std::function<void(IUpdateView&)> worker);
    /// Starts the worker's thread; replaceable so that a failure to make one can be tried.
    std::function<std::thread(std::function<void()>)> startThread = [](std::function<void()> run)
    { return std::thread(std::move(run)); };
    /// The worker thread of RunModal, for a caller that waits for it later.
    std::thread TakeWorker() { return std::move(worker_); }

    // The setters of the view, on the window's thread.
    void SetStatusText(const QString& text);
    void SetCurrentFile(const QString& name, int number);
    void SetFileCount(int total);
    void SetProgress(double fraction);
    void ShowFinished();
    void StopFakeProgress();
    void ShowFull();
    void End(int result);

    QString StatusText() const;
    QString CountText() const;
    int ProgressValue() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    class Bridge;
    void Cancel(int result);

    IRandom& random_;
    std::function<std::int64_t()> unixTime_;
    std::shared_ptr<Bridge> bridge_; ///< shared with the worker, which may outlive the window
    QLabel* status_ = nullptr;
    CPetHyperLink* slowLink_ = nullptr; ///< "升级速度慢请点这里", and the file count once one is set
    QProgressBar* progress_ = nullptr;
    CPetBitmapButton* minimise_ = nullptr;
    CPetBitmapButton* close_ = nullptr;
    QPixmap background_;
    QEventLoop* loop_ = nullptr;
    std::thread worker_;
    int result_ = 2;
    bool ended_ = false;
    int fileTotal_ = 0;
    int fileNumber_ = 0;
    QString fileName_;
    double fakeProgress_ = 0;
    int fakeTimer_ = 0;
    QPoint dragFrom_;
};
} // namespace hl
