#pragma once
#include "patchwarden/IUpdateView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace hl
{
/// Lets the update worker run before its window exists: calls are kept in order until the window's view is
/// attached, then replayed, and later calls go straight through. Until then the window counts as existing and not
/// cancelled; an End asked for before is kept for a caller that never gets a window.
class DeferredUpdateView : public IUpdateView
{
public:
    /// Replays what was kept into view and forwards from now on. The view is shared: the worker may outlive the
    /// window it belongs to.
    void Attach(std::shared_ptr<IUpdateView> view);
    /// The last End asked for before a view was attached.
    std::optional<int> EndedBeforeAttach() const;

    void SetStatusText(const std::string& text) override;
    void SetCurrentFile(const std::string& name, int number) override;
    void SetFileCount(int total) override;
    void SetProgress(double fraction) override;
    void ShowFinished() override;
    void StopFakeProgress() override;
    void ShowFull() override;
    void Hide() override;
    void End(int result) override;
    bool Exists() const override;
    bool Cancelled() const override;

private:
    void Call(std::function<void(IUpdateView&)> call);

    mutable std::mutex mutex_;
    std::shared_ptr<IUpdateView> view_;
    std::vector<std::function<void(IUpdateView&)>> kept_;
    std::optional<int> ended_;
};
} // namespace hl
