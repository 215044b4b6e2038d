#pragma once
#include "ui/browser/IBrowserPane.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

/// Makes the panes: shown by the web host program (see WebHostPane.h), or from the browser module loaded into
/// this process on the first pane. The client starts without the web engine; only a page that opens brings
/// it in.
namespace BrowserModule
{
/// The module file: TUMBLEKIN_BROWSER_MODULE when set, else libhl_browser_pane.so next to the program.
QString ModulePath();
/// Whether the module was loaded (by a pane made in this process).
bool Loaded();
/// Whether pages are shown by the web host program rather than by the module in this process: so unless
/// TUMBLEKIN_BROWSER_MODULE names a module or TUMBLEKIN_WEB_HOST is "0".
bool InHost();
/// A pane inside parent; null (with a console line) when the module cannot be loaded.
std::unique_ptr<IBrowserPane> CreatePane(QWidget* parent, const BrowserPaneConfig& config);
/// Where the web engine's own messages (its start-up report, its warnings, the pages' console) go, from any
/// thread, once the module is loaded; without a sink they are dropped. They never reach the terminal by
/// themselves: the client sends them to its debug console.
void SetEngineLog(std::function<void(const std::string&)> sink);
} // namespace BrowserModule
