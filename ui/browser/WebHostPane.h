#pragma once
#include "ui/browser/IBrowserPane.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

/// Pages shown by the web host, a program of its own that runs the web engine: the client starts it on the
/// first page and ends it a little while after the last web window closed, so that the engine's memory and
/// processes go with it. The pane's widget is a native window of the client's; the host's view is a child of
/// it. Commands come from the host with the addresses behind them and are checked here.
namespace WebHostPane
{
/// The host program: TUMBLEKIN_WEB_HOST_PROGRAM when set, else HearthlingWeb next to the client.
QString ProgramPath();
/// A pane in parent, starting the host when none runs; null (with a console line) when it cannot start.
std::unique_ptr<IBrowserPane> Create(QWidget* parent, const BrowserPaneConfig& config);
/// Where the engine's own messages from the host go.
void SetEngineLog(std::function<void(const std::string&)> sink);
/// The host's process id, 0 when none runs.
long HostPid();
/// How long the host stays at most after the last pane went (milliseconds; TUMBLEKIN_WEB_HOST_GRACE_MS, else 2000).
int GraceMs();
} // namespace WebHostPane
