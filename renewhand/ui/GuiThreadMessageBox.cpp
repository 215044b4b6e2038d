/*
 * Lets a worker thread show a message box: on the window's own thread the call goes straight to
 * the inner box, otherwise it is queued to the window and the worker waits on a future until the
 * answer, a cancel or the window's end.
 */
#include "renewhand/ui/GuiThreadMessageBox.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

GuiThreadMessageBox::GuiThreadMessageBox(QWidget* window, hl::IMessageBox& inner, const std::atomic<bool>* cancel)
    : window_(window), inner_(inner), cancel_(cancel)
{
}

int GuiThreadMessageBox::show(const std::string& text, const std::string& caption, unsigned flags)
{
    QWidget* window = window_.data();
    if (!window)
        return hl::IDCANCEL;
    if (QThread::currentThread() == window->thread())
        return inner_.show(text, caption, flags);

    // Shared so the queued lambda keeps the promise alive even after this call has returned early
    // with IDCANCEL.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    // Queued with the window as context: dropped unrun when the window is gone before it is delivered.
    QMetaObject::invokeMethod(
        window, [this, answer, text, caption, flags] { answer->set_value(inner_.show(text, caption, flags)); },
        Qt::QueuedConnection);
    // Polled every 100 ms, so a cancel or a destroyed window ends the wait within about that long.
    while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    {
        if ((cancel_ && cancel_->load()) || !window_)
            return hl::IDCANCEL;
    }
    return result.get();
}
