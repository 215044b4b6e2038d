#pragma once
#include "app/frame/IFrameGuide.h"
#include "ui/guide/CTaskSystem.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CMessageSystem;
class IGuideWindows;

/// Leads the user through the pet one task at a time. The server sends a task (a title and a Lua text
/// naming the steps); the task system calls the current step once per frame; the steps are the methods
/// below. While a task runs the guide decides what becomes of menu commands and shortcut-bar clicks, and at
/// the end it reports the task to the server as completed or abandoned.
///
/// Everything runs on the user-interface (frame) thread, except the Queue* calls: they may come from any
/// thread and take effect the next time the frame thread asks IsRunning or runs UpdateTasks.
class CPetUserGuide : public IFrameGuide
{
public:
    enum AwaitMode
    {
        kAwaitShortcut = 1,
        kAwaitMenu = 2,
        kAwaitNothing = 3,
    };
    enum FilterResult
    {
        kNotRunning = 0,
        kAwaitedInput = 1,
        kOtherInput = 2,
    };

    /// Tasks handed over between two frames beyond this many are dropped.
    static constexpr int kMaxQueuedTasks = 4;

    CPetUserGuide(IGuideWindows& windows, CMessageSystem& bus);
    ~CPetUserGuide() override;

    // Thread-safe hand-over from the network client.
    void QueueBeginTask(int userId, const std::string& title, const std::string& luaChunk);
    void QueueUrlEnded();
    void QueueStop();

    // IFrameGuide
    bool IsRunning() override;
    void UpdateTasks() override;

    void BeginTask(const std::string& title, const std::string& luaChunk);
    void SetUserId(int id);
    void SetUrlEnded(bool ended) { urlEnded_ = ended; }
    void SetMessageClosed(bool closed) { messageClosed_ = closed; }
    /// The command id of the highlighted context-menu item, recorded by the menu before each command.
    void SetMenuCommandId(int id) { menuCommandId_ = id; }
    void Stop();
    /// The user gives the task up: reported abandoned, stopped, and the message it showed put away.
    void Abort();
    int FilterInput(int commandId, int x, int y);

    bool IsPageShown() const { return pageShown_; }
    bool IsUrlEnded() const { return urlEnded_; }
    int GetAwaitMode() const { return awaitMode_; }
    const std::string& GetFlashName() const { return flashName_; }
    CTaskSystem& Tasks() { return tasks_; }

    // The steps.
    bool FlashMainMenu(std::vector<Param>& params);
    bool FlashShortcut(std::vector<Param>& params);
    bool PetDoubleClick(std::vector<Param>& params);
    bool ShowURL(std::vector<Param>& params);
    bool ShowMessage(std::vector<Param>& params);
    bool Finish(std::vector<Param>& params);
    bool PetTouchDog(std::vector<Param>& params);
    bool PetURLEnd(std::vector<Param>& params);
    bool PetCatchDog(std::vector<Param>& params);
    bool PetReleaseDog(std::vector<Param>& params);
    bool PetTouchBorder(std::vector<Param>& params);
    bool PetLeaveBorder(std::vector<Param>& params);
    bool PetOverBorder(std::vector<Param>& params);
    bool WaitMessageDlg(std::vector<Param>& params);
    bool HideRectangle2D(std::vector<Param>& params);
    bool ShowRectangle2D(std::vector<Param>& params);
    bool RButtonClick(std::vector<Param>& params);
    bool ShowShortcut(std::vector<Param>& params);
    bool Start(std::vector<Param>& params);

private:
    void ApplyQueued();
    bool FlashStep(std::vector<Param>& params, AwaitMode mode);
    bool Pending(int messageId) const;
    void PostReport(const char* code);

    IGuideWindows& windows_;
    CMessageSystem& bus_;
    CTaskSystem tasks_;

    int awaitMode_ = kAwaitNothing;
    int menuCommandId_ = 0;
    bool pageShown_ = false;
    bool running_ = false;
    std::map<int, std::string> shortcutNames_;
    std::string flashName_;
    bool urlEnded_ = false;
    bool messageClosed_ = false;
    std::string title_;
    std::string userIdText_;
    bool frameBuilt_ = false;
    bool startShown_ = false;
    /// The running task has shown the message window.
    bool messageShown_ = false;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    int queuedTasks_ = 0;
};
