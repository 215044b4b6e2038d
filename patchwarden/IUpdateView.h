#pragma once
#include <string>

namespace hl
{
/// The update window as the synchronisation worker drives it. Calls come from the worker's thread; an
/// implementation forwards them to its window's thread and ignores them once the window is gone.
class IUpdateView
{
public:
    virtual ~IUpdateView() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetCurrentFile(const std::string& name, int number) = 0;
    virtual void SetFileCount(int total) = 0;
    /// fraction: 0..1 of the files done.
    virtual void SetProgress(double fraction) = 0;
    virtual void ShowFinished() = 0;
    /// Stops the moving bar shown while the file count is unknown.
    virtual void StopFakeProgress() = 0;
    /// Shows the window in its full size (it starts invisible).
    virtual void ShowFull() = 0;
    virtual void Hide() = 0;
    /// Ends the modal window with 1 (the caller starts the client) or 2 (started already, or given up).
    virtual void End(int result) = 0;
    /// False once the user closed the window.
    virtual bool Exists() const = 0;
    /// True once the user ended the window with its close button or Enter.
    virtual bool Cancelled() const = 0;
};
} // namespace hl
