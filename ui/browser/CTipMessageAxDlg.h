#pragma once
#include "skin/CSkinDialog.h"
#include "ui/browser/CTipQueue.h"
#include "ui/browser/IBrowserPane.h"
#include "ui/browser/TipGeometry.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

/// The tip popup: rises from the bottom-right corner of the screen with a title and an HTML body; further
/// tips wait in a queue. Called on the UI thread only (the network thread posts its tips there).
class CTipMessageAxDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kBrowser = 1013,
        kClose = 1014
    };

    struct Context
    {
        BrowserPaneConfig browser;
        std::function<std::uint32_t()> now;
        std::function<bool()> doNotDisturb;
        /// The desktop and its working area; the screen's when not set.
        std::function<ScreenRect()> desktop;
        std::function<ScreenRect()> workArea;
        /// Asks for StartSlideIn through the message bus (message 19), so that nothing moves while the bus is not
        /// dispatched (the pet hidden); not set: through the window's own event queue.
        std::function<void()> requestSlideIn;
    };

    explicit CTipMessageAxDlg(Context context, QWidget* parent = nullptr);
    ~CTipMessageAxDlg() override;

    void ShowTip(const QString& title, const QString& html, int delayMs, int slideMs);
    void StartSlideIn();
    void StartSlideOut();
    /// The close button and the end of a slide-out: hidden, and the next waiting tip starts.
    void OnClose();
    /// Enter and Escape: hidden; the waiting tips stay queued.
    void PutAway();
    const CTipQueue& Queue() const { return queue_; }
    IBrowserPane* Pane() const { return pane_.get(); }

protected:
    void OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// A window put away lets its page go, and with the last page the web engine's renderer ends.
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer();
    void PostSlideIn();
    void Drain();
    ScreenRect Desktop() const;
    ScreenRect Taskbar() const;

    Context context_;
    CTipQueue queue_;
    QTimer slideTimer_;
    /// Looks at the queue while tips wait and the window is idle (do-not-disturb may have ended).
    QTimer drainTimer_;
    QWidget* browserArea_;
    std::unique_ptr<IBrowserPane> pane_;
};
