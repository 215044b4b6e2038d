/*
 * Each notification is turned into a closure holding copies of its arguments and passed to Call.
 * Call, under one mutex, either runs the closure on the attached view or appends it to kept_.
 * Attach drains kept_ in order before it installs the view, so calls made before the window
 * existed arrive in the order they were made. End, Exists and Cancelled take the mutex themselves
 * because each must also work with no view attached.
 */
#include "patchwarden/DeferredUpdateView.h"

namespace hl
{
void DeferredUpdateView::Attach(std::shared_ptr<IUpdateView> view)
{
    // Replayed under the lock, so that a call of the worker made meanwhile cannot overtake the kept ones.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& call : kept_)
        call(*view);
    kept_.clear();
    view_ = std::move(view);
}

std::optional<int> DeferredUpdateView::EndedBeforeAttach() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

// Arguments are captured by value, so a kept call stays valid after the caller's strings are gone.
void DeferredUpdateView::Call(std::function<void(IUpdateView&)> call)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (view_)
        call(*view_);
    else
        kept_.push_back(std::move(call));
}

void DeferredUpdateView::SetStatusText(const std::string& text)
{
    Call([text](IUpdateView& v) { v.SetStatusText(text); });
}

void DeferredUpdateView::SetCurrentFile(const std::string& name, int number)
{
    Call([name, number](IUpdateView& v) { v.SetCurrentFile(name, number); });
}

void DeferredUpdateView::SetFileCount(int total)
{
    Call([total](IUpdateView& v) { v.SetFileCount(total); });
}

void DeferredUpdateView::SetProgress(double fraction)
{
    Call([fraction](IUpdateView& v) { v.SetProgress(fraction); });
}

void DeferredUpdateView::ShowFinished()
{
    Call([](IUpdateView& v) { v.ShowFinished(); });
}

void DeferredUpdateView::StopFakeProgress()
{
    Call([](IUpdateView& v) { v.StopFakeProgress(); });
}

void DeferredUpdateView::ShowFull()
{
    Call([](IUpdateView& v) { v.ShowFull(); });
}

void DeferredUpdateView::Hide()
{
    Call([](IUpdateView& v) { v.Hide(); });
}

void DeferredUpdateView::End(int result)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (view_)
        return view_->End(result);
    // A later End before attach overwrites ended_, but every kept End is still replayed in turn.
    ended_ = result;
    kept_.push_back([result](IUpdateView& v) { v.End(result); });
}

bool DeferredUpdateView::Exists() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !view_ || view_->Exists();
}

bool DeferredUpdateView::Cancelled() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return view_ && view_->Cancelled();
}
} // namespace hl
