#pragma once
#include "platform/MessageBox.h"

#include <QPointer>
#include <QWidget>

#include <atomic>

/// A message box a worker thread may show: the box runs on the window's thread while the worker waits. When the
/// window goes away or the work is cancelled first, the worker gets IDCANCEL instead of waiting for ever.
class GuiThreadMessageBox : public hl::IMessageBox
{
public:
    /// inner shows the box on the window's thread; cancel (may be null) ends the wait.
    GuiThreadMessageBox(QWidget* window, hl::IMessageBox& inner, const std::atomic<bool>* cancel);
    int show(const std::string& text, const std::string& caption, unsigned flags) override;

private:
    QPointer<QWidget> window_;
    hl::IMessageBox& inner_;
    const std::atomic<bool>* cancel_;
};
