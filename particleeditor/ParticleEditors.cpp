#include "particleeditor/ParticleEditors.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/protocol/CClientProtocolHost.h"
#include "particleeditor/CDlgEditParticle.h"
#include "particleeditor/CSCriptDialog.h"

#include <QTimer>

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
        editor->showNormal();
        editor->raise();
        editor->activateWindow();
        // Once mapped, raised again: a window manager puts a window that did not get the focus under the
        // focused one, which may be the pet.
        QTimer::singleShot(250, editor,
                           [editor]
                           {
                               if (editor->isVisible())
                                   editor->raise();
                           });
    }
}
