#pragma once
#include <QDialog>
#include <QPixmap>

#include <map>

class CImageStrip;
class CPetBitmapButton;
class CPetHyperLink;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

/// A skinned dialog: a frameless window the size of its background picture, cut to a rectangle with small
/// elliptic corners, titled "翻滚仔", dragged by a press anywhere on the picture, its controls at fixed pixel
/// positions. Controls are added by id; what the user does to them reaches the dialog as one call,
/// OnCommand(id, code), with the control notification codes below - the one place where the toolkit's
/// signals become the design's notifications.
class CSkinDialog : public QDialog
{
public:
    /// Notification codes passed to OnCommand.
    enum Code
    {
        kClicked = 0,      ///< a button or box was clicked (released inside after a press on it)
        kPressed = 100,    ///< the left button went down on a skinned button
        kSetFocus = 0x100, ///< an edit got the keyboard focus
        kChange = 0x300,   ///< the user changed an edit's text
        kLinkClick = -2,   ///< a link was clicked
    };
    /// The system's commands: Enter sends a skinned dialog the OK command, Escape the cancel command, as
    /// OnCommand(kIdOk or kIdCancel, kClicked). Each dialog answers the ones it routes; the others do nothing.
    enum SystemCommand
    {
        kIdOk = 1,
        kIdCancel = 2,
    };
    static constexpr const char* kWindowText = "翻滚仔";

    /// For a dialog whose buttons act as soon as the left button goes down on them: true for a button's press and
    /// for Enter and Escape, false for the click that ends the press. A box that goes at the press is not left
    /// standing by a release that went astray, and nothing is done twice for one click.
    static bool ActsAtThePress(int id, int code)
    {
        return id == kIdOk || id == kIdCancel ? code == kClicked : code == kPressed;
    }

    explicit CSkinDialog(QWidget* parent = nullptr);
    ~CSkinDialog() override;

    /// The background (shared, not owned; null paints nothing), the window size (the picture's size plus
    /// `extra` pixels each way) and the window's shape: `shape` in client pixels, or the whole window when empty.
    void SetUpSkin(const QPixmap* background, int extra = 1, const QRect& shape = QRect());
    /// The colour the check boxes, radio buttons, links and labels are painted on.
    void SetControlColour(const QColor& colour) { controlColour_ = colour; }
    /// Centres the dialog over its parent, or over the screen without one.
    void CentreOverParent();
    /// Shows the dialog without taking the keyboard focus from the window that has it.
    void ShowWithoutActivating();
    /// Moves the window, keeping its size, into the work area of the screen it is on (or the primary screen).
    void KeepOnScreen();

    /// Skinned button `id` at `pos` with the strip's frames (normal, pushed, hover, disabled).
    CPetBitmapButton* AddButton(int id, const CImageStrip* strip, QPoint pos, const QString& caption = QString(),
                                int disabledFrame = 3);
    QCheckBox* AddCheckBox(int id, const QString& text, QPoint pos);
    QRadioButton* AddRadioButton(int id, const QString& text, QPoint pos);
    QLineEdit* AddEdit(int id, QPoint pos, QSize size, bool password = false);
    CPetHyperLink* AddLink(int id, const QString& text, QPoint pos);
    QComboBox* AddCombo(int id, QPoint pos, QSize size);

    /// The control with that id, or null.
    QWidget* Control(int id) const;
    template <class T> T* ControlAs(int id) const { return dynamic_cast<T*>(Control(id)); }
    const QPixmap* BackgroundPicture() const { return background_; }

protected:
    /// For the windows the user opens and answers (login, settings, questions, about, the main menu, the
    /// installer updater): they stay above the pet, which is always on top, come up above it at every showing
    /// (also when the pet has the keyboard focus), and every showing keeps them inside the screen's work area.
    void StayAbovePetOnScreen();
    /// What the user did to control `id`.
    virtual void OnCommand(int /*id*/, int /*code*/) {}

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Join(int id, QWidget* control, QPoint pos);
    void PaintOnPaper(QWidget* control);

    const QPixmap* background_ = nullptr;
    QColor controlColour_;
    std::map<int, QWidget*> controls_;
    bool keepOnScreen_ = false;
    /// The window manager may still be placing the window just shown.
    bool placing_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
    QPoint pressAt_;
};
