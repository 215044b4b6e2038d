/*
 * Shows tips in an always-on-top popup that rises from the screen corner, with CTipQueue deciding
 * whether each tip becomes current or waits. A current tip starts through a posted StartSlideIn,
 * which loads its body into a browser pane made on demand, places the window at its start
 * rectangle and starts the slide timer. Each OnTimer tick hands the clock to CTipQueue::Tick and
 * shows, moves or closes the window as the returned Step says. The close button and the end of a
 * slide-out go through OnClose, which takes the next waiting tip. While tips wait, a one-second
 * drain timer keeps offering them to the queue.
 */
#include "ui/browser/CTipMessageAxDlg.h"

#include "skin/CDialogImages.h"
#include "ui/browser/BrowserModule.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
constexpr int kBackgroundSlot = 5;
constexpr int kCloseStrip = 7;
// One timer step, the period Tick is written for; each position comes from the remaining slide
// time, so a late step makes a longer jump, not a slower slide.
constexpr int kStepMs = 20;
// While tips wait, the queue is retried once a second, so a tip held back by do-not-disturb shows
// soon after it ends.
constexpr int kDrainMs = 1000;

ScreenRect FromQRect(const QRect& r)
{
    // Right and bottom are exclusive, left plus width, where QRect's right() is one pixel short:
    // left 10 and width 100 give right 110.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
} // namespace

CTipMessageAxDlg::CTipMessageAxDlg(Context context, QWidget* parent)
    : CSkinDialog(parent), context_(std::move(context)), browserArea_(new QWidget(this))
{
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    // It rises without taking the keyboard from the user's window; a click on it gives it the keyboard, so that
    // Enter and Escape then reach it (from its page too).
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetUpSkin(art.Background(kBackgroundSlot), 1);
    AddButton(kClose, art.FirstStrip(kCloseStrip), {198, 0}, QString(), -1);
    browserArea_->setObjectName(QStringLiteral("control%1").arg(kBrowser));
    browserArea_->setGeometry(2, 29, 235, 128);
    auto* layout = new QVBoxLayout(browserArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    slideTimer_.setInterval(kStepMs);
    connect(&slideTimer_, &QTimer::timeout, this, [this] { OnTimer(); });
    drainTimer_.setInterval(kDrainMs);
    connect(&drainTimer_, &QTimer::timeout, this, [this] { Drain(); });
}

CTipMessageAxDlg::~CTipMessageAxDlg() = default;

void CTipMessageAxDlg::ShowTip(const QString& title, const QString& html, int delayMs, int slideMs)
{
    // True means the tip became current and its slide-in is posted; otherwise it waits, and the
    // drain timer retries it, since nothing else takes it until a close or another ShowTip.
    if (queue_.ShowTip(title.toStdString(), html.toStdString(), delayMs, slideMs, context_.now(),
                       context_.doNotDisturb && context_.doNotDisturb()))
        PostSlideIn();
    else if (queue_.Pending() > 0)
        drainTimer_.start();
}

void CTipMessageAxDlg::PostSlideIn()
{
    if (context_.requestSlideIn)
        return context_.requestSlideIn();
    // Nothing moves until the UI thread comes back to its queue.
    QMetaObject::invokeMethod(
        this, [this] { StartSlideIn(); }, Qt::QueuedConnection);
}

void CTipMessageAxDlg::StartSlideIn()
{
    // A post may arrive after the tip was put away or already started; only a tip still in
    // Requested begins, so a stale or doubled post does nothing.
    if (queue_.CurrentPhase() != CTipQueue::Phase::Requested)
        return;
    // Every hide made by the code drops the pane (see hideEvent), so it is made again here for the
    // first tip after one.
    if (!pane_)
    {
        pane_ = BrowserModule::CreatePane(browserArea_, context_.browser);
        if (pane_)
            browserArea_->layout()->addWidget(pane_->Widget());
    }
    // The body is the pet server's: it speaks with the jump-link server's voice.
    if (pane_)
        pane_->SetHtml(QString::fromStdString(queue_.Html()), context_.browser.jumpServer);
    // Placed at its start rectangle before it is ever shown, so it appears there and not where the
    // last tip left it.
    const ScreenRect start = TipGeometry::StartRect(width(), height(), Desktop());
    move(start.left, start.top);
    // From here the timer counts the delay down while the window stays hidden, until a Step
    // reports becameVisible.
    queue_.BeginSlideIn(context_.now());
    // Repaints the header with the new tip's title.
    update();
    slideTimer_.start();
}

void CTipMessageAxDlg::StartSlideOut()
{
    if (queue_.BeginSlideOut(context_.now()))
        slideTimer_.start();
}

void CTipMessageAxDlg::OnTimer()
{
    const CTipQueue::Step step = queue_.Tick(context_.now());
    if (step.becameVisible)
    {
        // WA_ShowWithoutActivating keeps the keyboard with the user's window; raise puts it above
        // the others.
        show();
        raise();
    }
    if (step.closed)
    {
        // The slide-out ended; OnClose hides the window and may already start the next tip, so
        // nothing below may touch its position.
        OnClose();
        return;
    }
    if (!step.move)
    {
        // No move also comes while the delay counts down, and there the timer must keep running;
        // it stops only once the tip stands still.
        if (queue_.CurrentPhase() == CTipQueue::Phase::Shown)
            slideTimer_.stop();
        return;
    }
    // A slide-out starts from where the window stands now, a slide-in from the desktop and
    // taskbar; either is placed by the fraction RemainingMs over TotalMs, e.g. 80 of 100 ms left.
    const ScreenRect r =
        queue_.SlidingOut()
            ? TipGeometry::SlideOutRect(FromQRect(geometry()), Taskbar(), queue_.RemainingMs(), queue_.TotalMs())
            : TipGeometry::SlideInRect(width(), height(), Desktop(), Taskbar(), queue_.RemainingMs(), queue_.TotalMs());
    move(r.left, r.top);
}

void CTipMessageAxDlg::OnClose()
{
    hide();
    slideTimer_.stop();
    queue_.Close();
    // Unlike PutAway, the next waiting tip is taken at once unless do-not-disturb is on.
    Drain();
}

void CTipMessageAxDlg::Drain()
{
    // TakeNext refuses while a tip is up or do-not-disturb is on; the timer below then keeps
    // retrying.
    if (queue_.TakeNext(context_.now(), context_.doNotDisturb && context_.doNotDisturb()))
        PostSlideIn();
    // The drain timer runs only while tips wait.
    if (queue_.Pending() == 0)
        drainTimer_.stop();
    else if (!drainTimer_.isActive())
        drainTimer_.start();
}

void CTipMessageAxDlg::OnCommand(int id, int code)
{
    if (code == kClicked && id == kClose)
        OnClose();
}

void CTipMessageAxDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape put the tip away; unlike its close button they leave the waiting tips where they are.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        PutAway();
        return;
    }
    CSkinDialog::keyPressEvent(event);
}

void CTipMessageAxDlg::PutAway()
{
    // No Drain and no change to the drain timer: if it runs, waiting tips still start at its next
    // tick.
    hide();
    slideTimer_.stop();
    queue_.Close();
}

void CTipMessageAxDlg::paintEvent(QPaintEvent* event)
{
    CSkinDialog::paintEvent(event);
    // No title, nothing drawn over the skin.
    if (queue_.Title().empty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    // The title sits in the header strip, x 33 to 179 and 29 pixels high, left of the close button
    // at x 198.
    painter.drawText(QRect(QPoint(33, 0), QPoint(179, 29)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(queue_.Title()));
}

ScreenRect CTipMessageAxDlg::Desktop() const
{
    // The hook first, then the primary screen; with no screen at all, a 1024 by 768 desktop.
    if (context_.desktop)
        return context_.desktop();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->geometry()) : ScreenRect{0, 0, 1024, 768};
}

ScreenRect CTipMessageAxDlg::Taskbar() const
{
    // The taskbar is what the work area leaves out of the desktop; with no screen it is an empty
    // rectangle.
    if (context_.workArea)
        return TipGeometry::TaskbarFromWorkArea(Desktop(), context_.workArea());
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? TipGeometry::TaskbarFromWorkArea(Desktop(), FromQRect(screen->availableGeometry())) : ScreenRect{};
}

// Hides the code makes (hide() from OnClose and PutAway) drop the pane; StartSlideIn makes a new
// one for the next tip.
void CTipMessageAxDlg::hideEvent(QHideEvent* event)
{
    // Minimised or unmapped by the desktop, the page stays.
    if (!event->spontaneous())
        pane_.reset();
    CSkinDialog::hideEvent(event);
}
