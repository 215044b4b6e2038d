#include "skin/CSkinDialog.h"

#include "skin/CImageStrip.h"
#include "skin/CPetBitmapButton.h"
#include "skin/CPetHyperLink.h"
#include "skin/SkinStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace
{
constexpr int kPlacingMs = 1000;
/// A window manager that keeps the focused window on top places a window mapped without the focus under it
/// (the pet, after a click on it); a raise once the window is mapped puts the dialog above again.
constexpr int kLateRaiseMs[] = {0, 250};
} // namespace

CSkinDialog::CSkinDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), controlColour_(SkinStyle::PaperColour())
{
    setWindowTitle(QString::fromUtf8(kWindowText));
    setFont(SkinStyle::Font(12));
}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::SetUpSkin(const QPixmap* background, int extra, const QRect& shape)
{
    background_ = background;
    const QSize size = background ? background->size() + QSize(extra, extra) : QSize(330 + extra, 173 + extra);
    setFixedSize(size);
    setMask(SkinStyle::RoundedRegion(shape.isEmpty() ? QRect(QPoint(0, 0), size) : shape));
}

void CSkinDialog::CentreOverParent()
{
    QRect over;
    if (parentWidget())
        over = parentWidget()->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (!over.isEmpty())
        move(over.center() - QPoint(width() / 2, height() / 2));
    if (keepOnScreen_)
        KeepOnScreen();
}

void CSkinDialog::StayAbovePetOnScreen()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    keepOnScreen_ = true;
}

void CSkinDialog::KeepOnScreen()
{
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QPoint at = pos();
    // Right and bottom first, so that a window larger than the area keeps its top-left corner (and close box
    // row) on the screen.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
    if (at != pos())
        move(at);
}

void CSkinDialog::ShowWithoutActivating()
{
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // A dialog to answer comes up on top, also when the user is busy in another window.
    if (keepOnScreen_)
        raise();
}

void CSkinDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!keepOnScreen_)
        return;
    KeepOnScreen();
    for (int ms : kLateRaiseMs)
        QTimer::singleShot(ms, this,
                           [this]
                           {
                               if (isVisible() && !isMinimized())
                                   raise();
                           });
    // The window manager places a window as it maps it (a dialog over the window it belongs to, say): where
    // it puts it in the first moments is brought inside the screen too, until the user takes the window.
    placing_ = true;
    QTimer::singleShot(kPlacingMs, this, [this] { placing_ = false; });
}

void CSkinDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (placing_ && isVisible())
        KeepOnScreen();
}

void CSkinDialog::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int command = 0;
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        command = kIdOk;
    else if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape)
        command = kIdCancel;
    if (command == 0)
        return QDialog::keyPressEvent(event);
    // Not the toolkit's default button and reject(): the dialog's own handlers decide, as for its buttons.
    event->accept();
    OnCommand(command, kClicked);
}

void CSkinDialog::Join(int id, QWidget* control, QPoint pos)
{
    control->setObjectName(QString("control%1").arg(id));
    control->move(pos);
    controls_[id] = control;
}

void CSkinDialog::PaintOnPaper(QWidget* control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, controlColour_);
    palette.setColor(QPalette::WindowText, Qt::black);
    control->setPalette(palette);
    // Nothing painted under the text: the dialog's own paper shows through, with no box of another colour
    // around a check box.
    control->setAutoFillBackground(false);
    control->setAttribute(Qt::WA_NoSystemBackground, true);
}

CPetBitmapButton* CSkinDialog::AddButton(int id, const CImageStrip* strip, QPoint pos, const QString& caption,
                                         int disabledFrame)
{
    auto* button = new CPetBitmapButton(this);
    button->setText(caption);
    button->SetImageList(strip);
    button->SetImages(0, 1, 2, disabledFrame);
    Join(id, button, pos);
    // The action belongs to the click; the press is reported for the controls where holding matters.
    connect(button, &QAbstractButton::pressed, this, [this, id] { OnCommand(id, kPressed); });
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, kClicked); });
    return button;
}

QCheckBox* CSkinDialog::AddCheckBox(int id, const QString& text, QPoint pos)
{
    auto* box = new QCheckBox(text, this);
    PaintOnPaper(box);
    box->adjustSize();
    Join(id, box, pos);
    connect(box, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, kClicked); });
    return box;
}

QRadioButton* CSkinDialog::AddRadioButton(int id, const QString& text, QPoint pos)
{
    auto* radio = new QRadioButton(text, this);
    PaintOnPaper(radio);
    radio->adjustSize();
    Join(id, radio, pos);
    connect(radio, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, kClicked); });
    return radio;
}

QLineEdit* CSkinDialog::AddEdit(int id, QPoint pos, QSize size, bool password)
{
    auto* edit = new QLineEdit(this);
    edit->resize(size);
    // The edits offer no context menu (nothing to paste a password from by accident).
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    Join(id, edit, pos);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, id] { OnCommand(id, kChange); });
    return edit;
}

CPetHyperLink* CSkinDialog::AddLink(int id, const QString& text, QPoint pos)
{
    auto* link = new CPetHyperLink(text, this);
    PaintOnPaper(link);
    Join(id, link, pos);
    link->onClick = [this, id] { OnCommand(id, kLinkClick); };
    return link;
}

QComboBox* CSkinDialog::AddCombo(int id, QPoint pos, QSize size)
{
    auto* combo = new QComboBox(this);
    combo->resize(size);
    Join(id, combo, pos);
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, id] { OnCommand(id, kClicked); });
    return combo;
}

QWidget* CSkinDialog::Control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void CSkinDialog::paintEvent(QPaintEvent*)
{
    if (isMinimized() || !background_)
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, *background_);
}

void CSkinDialog::mousePressEvent(QMouseEvent* event)
{
    placing_ = false;
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    // A press on the picture drags the window, once the pointer moves with the button held. Asking the window
    // manager for its move on the press itself would lose a quick click's release: the manager, still to take the
    // pointer, would then carry the window along with the pointer until the next click.
    pressed_ = true;
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    pressAt_ = event->globalPosition().toPoint();
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
    {
        pressed_ = dragging_ = false;
        return QDialog::mouseMoveEvent(event);
    }
    const QPoint at = event->globalPosition().toPoint();
    if (pressed_ && (at - pressAt_).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
    {
        pressed_ = false;
        // The window manager's own move where there is one.
        QWindow* window = windowHandle();
        if (window && window->startSystemMove())
            return;
        dragging_ = true;
    }
    if (dragging_)
        move(at - dragOffset_);
    else
        QDialog::mouseMoveEvent(event);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

bool CSkinDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (const auto& [id, control] : controls_)
            if (control == watched)
                OnCommand(id, kSetFocus);
    return QDialog::eventFilter(watched, event);
}
