#include "particleeditor/ParticleEditors.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/protocol/CClientProtocolHost.h"
#include "particleeditor/CDlgEditParticle.h"
#include "particleeditor/CSCriptDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace
{
/// One editor window as the dialog registry sees it.
template <class Dialog> class ModelessEditor : public IModelessDialog
{
public:
    void Create() override
    {
        window_ = std::make_unique<Dialog>();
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

std::function<QRect(const QRect&)>& Placement()
{
    static std::function<QRect(const QRect&)> placement;
    return placement;
}

/// Puts a hidden editor where it opens: where it was (centred on the screen the first time), then where the
/// placement puts it.
void PlaceHidden(QWidget& editor)
{
    // Its size comes from its layout, which the first showing would apply only then.
    if (!editor.testAttribute(Qt::WA_Resized))
        editor.adjustSize();
    QRect frame = editor.frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!editor.testAttribute(Qt::WA_Moved) && screen)
        frame.moveCenter(screen->availableGeometry().center());
    if (Placement())
        frame = Placement()(frame);
    editor.move(frame.topLeft());
}

/// Once the window manager has framed it, the frame counts: moved again when the frame covers the pet.
void PlaceFramed(QWidget& editor)
{
    if (!Placement() || !editor.isVisible())
        return;
    const QRect frame = editor.frameGeometry();
    const QRect placed = Placement()(frame);
    if (placed.topLeft() != frame.topLeft())
        editor.move(placed.topLeft());
}
/// Once the window manager has framed and shown the editor, placed and raised again: a window manager may move
/// a new window onto the screen of its own accord while it frames it, and puts a window that did not get the
/// focus under the focused one, which may be the pet. On a busy machine the framing takes its time: looked at
/// every 100 ms until the editor is shown, for some seconds at most.
void AfterFramed(QWidget& editor)
{
    constexpr int kLooks = 100;
    auto* look = new QTimer(&editor);
    look->setInterval(100);
    auto looks = std::make_shared<int>(0);
    QObject::connect(look, &QTimer::timeout, &editor,
                     [&editor, look, looks]
                     {
                         const QWindow* window = editor.windowHandle();
                         const bool shown = window && window->isExposed();
                         if (!shown && editor.isVisible() && ++*looks < kLooks)
                             return;
                         look->stop();
                         look->deleteLater();
                         if (!editor.isVisible())
                             return;
                         PlaceFramed(editor);
                         editor.raise();
                     });
    look->start();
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

void ParticleEditors::SetPlacement(std::function<QRect(const QRect&)> placement)
{
    Placement() = std::move(placement);
}

void ParticleEditors::ShowEditor()
{
    // The editors may still wait for their turn after the pet's first frame: the command makes them first.
    CModelessDialogRegistry::Instance().CreatePending();
    if (CDlgEditParticle* editor = Editor())
    {
        // What its test buttons make the pet do happens where the user sees it.
        if (!editor->isVisible())
            PlaceHidden(*editor);
        editor->showNormal();
        editor->raise();
        editor->activateWindow();
        AfterFramed(*editor);
    }
}
