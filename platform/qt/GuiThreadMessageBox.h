#pragma once
#include "platform/MessageBox.h"

#include <QObject>
#include <QPointer>

#include <atomic>

namespace hl
{
/// A message box a worker thread may show: the box runs on the thread of `context` (a window, or the
/// application) while the worker waits; asked on that thread, it shows at once. When the context goes away or
/// the work is cancelled first, the worker gets IDCANCEL instead of waiting for ever.
class GuiThreadMessageBox : public IMessageBox
{
public:
    /// inner shows the box on the context's thread; cancel (may be null) ends the wait.
    GuiThreadMessageBox(QObject* context, IMessageBox& inner, const std::atomic<bool>* cancel = nullptr);
    int show(const std::string& text, const std::string& caption, unsigned flags) override;

private:
    QPointer<QObject> context_;
    IMessageBox& inner_;
    const std::atomic<bool>* cancel_;
};
} // namespace hl
