#pragma once
#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/dialogs/IModelessDialog.h"

#include <functional>
#include <memory>

/// A modeless dialog as the application's dialog registry sees it: Create makes the window (hidden) from the
/// factory, Destroy deletes it. Until Create and after Destroy there is no window.
template <class Dialog> class CModelessDialog : public IModelessDialog
{
public:
    using Factory = std::function<std::unique_ptr<Dialog>()>;
    explicit CModelessDialog(Factory factory) : factory_(std::move(factory)) {}

    void Create() override
    {
        if (!dialog_)
            dialog_ = factory_();
    }
    void Destroy() override { dialog_.reset(); }
    /// The dialog, or null while it has no window. A dialog the registry still holds back for after the
    /// pet's first frame is made now (with every other held-back one, in their order), so nothing asked of
    /// it early is lost.
    Dialog* Get() const
    {
        if (!dialog_ && CModelessDialogRegistry::Instance().HasPending())
            CModelessDialogRegistry::Instance().CreatePending();
        return dialog_.get();
    }
    /// The dialog when its window exists, without making it: for the frame loop's placing and the questions
    /// whose answer for a window not yet made is "hidden".
    Dialog* Existing() const { return dialog_.get(); }

private:
    Factory factory_;
    std::unique_ptr<Dialog> dialog_;
};
