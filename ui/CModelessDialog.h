#pragma once
#include "app/IModelessDialog.h"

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
    /// The dialog, or null while it has no window.
    Dialog* Get() const { return dialog_.get(); }

private:
    Factory factory_;
    std::unique_ptr<Dialog> dialog_;
};
