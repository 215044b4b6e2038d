#include "particleeditor/ParticleEditors.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/protocol/CClientProtocolHost.h"
#include "particleeditor/CDlgEditParticle.h"
#include "particleeditor/CSCriptDialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace
{
/// The screen the editor stands on; the primary one for an editor that was never placed.
const QScreen* ScreenOf(const QWidget& editor)
{
    const QScreen* screen = editor.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

/// Moves the editor wholly onto the working area of the screen it stands on, shrunk to it when it is larger.
void KeepOnScreen(QWidget& editor)
{
    const QScreen* screen = ScreenOf(editor);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds is known once it has framed the window; before that it counts as none.
    const QRect frame = editor.frameGeometry();
    const QSize border = frame.size() - editor.size();
    const QSize fits = editor.size().boundedTo(area.size() - border);
    if (fits != editor.size())
        editor.resize(fits);
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - fits.width() - border.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - fits.height() - border.height())));
    if (at != frame.topLeft())
        editor.move(at);
}

/// Keeps a shown editor on the screen when its layout makes it larger: a template's long name or wide values widen
/// it, and a window grows to the right and down from where it stands, past the screen's edge on a small screen.
class StaysOnScreen : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A resize from the window system is the user's or the window manager's, and is theirs to place.
        if (event->type() == QEvent::Resize && !event->spontaneous())
            if (auto* editor = qobject_cast<QWidget*>(watched); editor && editor->isVisible())
                KeepOnScreen(*editor);
        return false;
    }
};

/// One editor window as the dialog registry sees it.
template <class Dialog> class ModelessEditor : public IModelessDialog
{
public:
    void Create() override
    {
        window_ = std::make_unique<Dialog>();
        window_->installEventFilter(new StaysOnScreen(window_.get()));
        window_->hide();
    }
    void Destroy() override { window_.reset(); }
    Dialog* Window() const { return window_.get(); }

private:
    std::unique_ptr<Dialog> window_;
};

ModelessEditor<CDlgEditParticle>& First()
{
    static ModelessEditor<CDlgEditParticle> editor;
    return editor;
}

ModelessEditor<CSCriptDialog>& Second()
{
    static ModelessEditor<CSCriptDialog> editor;
    return editor;
}

/// Puts a hidden editor where it opens: the first time at the size its layout asks for, centred on the screen;
/// after that where it was. Either way wholly on the screen's working area.
void PlaceHidden(QWidget& editor)
{
    if (!editor.testAttribute(Qt::WA_Resized))
        editor.adjustSize();
    const QScreen* screen = ScreenOf(editor);
    if (!screen)
        return;
    if (!editor.testAttribute(Qt::WA_Moved))
    {
        QRect centred = editor.frameGeometry();
        centred.moveCenter(screen->availableGeometry().center());
        editor.move(centred.topLeft());
    }
    KeepOnScreen(editor);
}
} // namespace

void ParticleEditors::Join()
{
    CModelessDialogRegistry::Instance().Register("CSCriptDialog", &Second());
    CModelessDialogRegistry::Instance().Register("CDlgEditParticle", &First());
    CClientProtocolHost::SetParticleEditorShow(&ParticleEditors::ShowEditor);
}

CDlgEditParticle* ParticleEditors::Editor()
{
    return First().Window();
}

CSCriptDialog* ParticleEditors::SecondEditor()
{
    return Second().Window();
}

void ParticleEditors::ShowEditor()
{
    // The editors may still wait for their turn after the pet's first frame: the command makes them first.
    CModelessDialogRegistry::Instance().CreatePending();
    if (CDlgEditParticle* editor = Editor())
    {
        if (!editor->isVisible())
            PlaceHidden(*editor);
        // Shown and raised once: an ordinary window, under the pet, which is always on top.
        editor->showNormal();
        editor->raise();
        editor->activateWindow();
    }
}
