/*
 * Shows a message box on the thread that owns a QObject, while the calling thread waits for the
 * answer or for cancellation.
 */
#include "platform/qt/GuiThreadMessageBox.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

namespace hl
{
GuiThreadMessageBox::GuiThreadMessageBox(QObject* context, IMessageBox& inner, const std::atomic<bool>* cancel)
    : context_(context), inner_(inner), cancel_(cancel)
{
}

int GuiThreadMessageBox::show(const std::string& text, const std::string& caption, unsigned flags)
{
    QObject* context = context_.data();
    if (!context)
        return IDCANCEL;
    // On the context's own thread the box is shown directly. Queuing it and then waiting would
    // block the very event loop that has to run it.
    if (QThread::currentThread() == context->thread())
        return inner_.show(text, caption, flags);

    // The promise is shared with the queued lambda, so it outlives this call if the wait ends
    // early with IDCANCEL.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    // Queued with the context: dropped unrun when the context is gone before it is delivered.
    QMetaObject::invokeMethod(
        context, [this, answer, text, caption, flags] { answer->set_value(inner_.show(text, caption, flags)); },
        Qt::QueuedConnection);
    // Wakes every 100 ms to check the cancel flag and whether the QPointer has been cleared by the
    // context's destruction.
    while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    {
        if ((cancel_ && cancel_->load()) || !context_)
            return IDCANCEL;
    }
    return result.get();
}
} // namespace hl
