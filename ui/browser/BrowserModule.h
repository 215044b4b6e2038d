#pragma once
#include "ui/browser/IBrowserPane.h"

#include <QString>

#include <memory>

class QWidget;

/// Puts back the GL context that was current when it was made: the pages' engine makes its own current
/// while it starts and draws, and the pet's engine goes on drawing in its own.
class GlContextKeeper
{
public:
    GlContextKeeper();
    ~GlContextKeeper();
    GlContextKeeper(const GlContextKeeper&) = delete;
    GlContextKeeper& operator=(const GlContextKeeper&) = delete;

private:
    void* display_;
    unsigned long drawable_;
    void* context_;
};

/// Loads the browser module (and with it the web engine) on the first pane and makes panes from it. The
/// client starts without the web engine; only a page that opens brings it in.
namespace BrowserModule
{
/// The module file: TUMBLEKIN_BROWSER_MODULE when set, else libhl_browser_pane.so next to the program.
QString ModulePath();
/// Whether the module was loaded (by a pane made in this process).
bool Loaded();
/// A pane inside parent; null (with a console line) when the module cannot be loaded.
std::unique_ptr<IBrowserPane> CreatePane(QWidget* parent, const BrowserPaneConfig& config);
} // namespace BrowserModule
