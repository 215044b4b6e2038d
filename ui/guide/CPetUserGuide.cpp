#include "ui/guide/CPetUserGuide.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "ui/guide/IGuideWindows.h"

#include <cctype>

namespace
{
// Task reports to the server: the message's type, then the user id and the task's title.
constexpr const char* kTaskCompleted = "12";
constexpr const char* kTaskAbandoned = "13";

// A step that reads an argument reads the first one; without one it has nothing to show or wait for.
const std::string* FirstArgument(const std::vector<Param>& params)
{
    return params.empty() ? nullptr : &params.front().text;
}

// The main-menu browser shows web pages only: an http or https address, or a page name without a scheme.
// Anything else a task names (file:, javascript:, a protocol handler) is not opened.
bool IsWebPage(const std::string& url)
{
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
        return true;
    const size_t colon = url.find(':');
    return colon == std::string::npos || url.find_first_of("/?#") < colon;
}
} // namespace

CPetUserGuide::CPetUserGuide(IGuideWindows& windows, CMessageSystem& bus) : windows_(windows), bus_(bus)
{
    // The names the shortcut bar gives its buttons; the health button's name ends with a blank.
    shortcutNames_ = {{2019, "主食"}, {2020, "饮料"}, {2021, "清洁"}, {2022, "健康 "}, {2023, "购物"}};
    tasks_.SetWarningSink([this](const std::string& caption, const std::string& text)
                          { windows_.ShowWarning(caption, text); });
    tasks_.Clear();
    using G = CPetUserGuide;
    const std::pair<const char*, bool (G::*)(std::vector<Param>&)> steps[] = {
        {"FlashMainMenu", &G::FlashMainMenu},
        {"FlashShortcut", &G::FlashShortcut},
        {"PetDoubleClick", &G::PetDoubleClick},
        {"ShowURL", &G::ShowURL},
        {"ShowMessage", &G::ShowMessage},
        {"Finish", &G::Finish},
        {"PetTouchDog", &G::PetTouchDog},
        {"PetURLEnd", &G::PetURLEnd},
        {"PetCatchDog", &G::PetCatchDog},
        {"PetReleaseDog", &G::PetReleaseDog},
        {"PetTouchBorder", &G::PetTouchBorder},
        {"PetLeaveBorder", &G::PetLeaveBorder},
        {"PetOverBorder", &G::PetOverBorder},
        {"WaitMessageDlg", &G::WaitMessageDlg},
        {"HideRectangle2D", &G::HideRectangle2D},
        {"ShowRectangle2D", &G::ShowRectangle2D},
        {"RButtonClick", &G::RButtonClick},
        {"ShowShortcut", &G::ShowShortcut},
        {"Start", &G::Start},
    };
    for (const auto& [name, method] : steps)
        tasks_.RegisterMemberFunction<G>(name, method, this);
}

CPetUserGuide::~CPetUserGuide()
{
    tasks_.Clear();
}

void CPetUserGuide::QueueBeginTask(int userId, const std::string& title, const std::string& luaChunk)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // A task that comes while another runs is dropped anyway; past a few waiting ones the rest of a flood
        // is dropped here, before its texts take up memory.
        if (queuedTasks_ < kMaxQueuedTasks)
        {
            ++queuedTasks_;
            queued_.push_back(
                [this, userId, title, luaChunk]
                {
                    SetUserId(userId);
                    BeginTask(title, luaChunk);
                });
            return;
        }
    }
    bus_.Post(Msg::SendTypedText, "%s%s%s", kTaskAbandoned, std::to_string(userId).c_str(), title.c_str());
    bus_.Post(Msg::ConsoleLine, "%s%s", ("guide task \"" + title + "\" dropped: too many tasks waiting").c_str(),
              "light red");
}

void CPetUserGuide::QueueUrlEnded()
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back([this] { SetUrlEnded(true); });
}

void CPetUserGuide::QueueStop()
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back([this] { Stop(); });
}

void CPetUserGuide::ApplyQueued()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queued_);
        queuedTasks_ = 0;
    }
    for (auto& item : work)
        item();
}

bool CPetUserGuide::IsRunning()
{
    // The frame loop asks this before every step, also while no task runs: the moment a queued task begins.
    ApplyQueued();
    return running_;
}

void CPetUserGuide::UpdateTasks()
{
    ApplyQueued();
    if (!running_)
        return;
    tasks_.Update();
    // Only Finish ends a task as done. One whose steps ran out without it (an unknown last step, a message
    // with nothing after it) would hold the guide for good, swallowing menu commands and every later task: it
    // ends as abandoned instead.
    if (running_ && tasks_.GetTaskList().empty())
    {
        bus_.Post(Msg::ConsoleLine, "%s%s",
                  ("guide task \"" + title_ + "\" ran out of steps without finishing: abandoned").c_str(), "light red");
        // Its last message, if that was its last step, stays for the user to read.
        PostReport(kTaskAbandoned);
        Stop();
    }
}

void CPetUserGuide::BeginTask(const std::string& title, const std::string& luaChunk)
{
    if (running_)
    {
        // One task at a time: the server hears that this one was not done, so it can send it again.
        bus_.Post(Msg::SendTypedText, "%s%s%s", kTaskAbandoned, userIdText_.c_str(), title.c_str());
        bus_.Post(Msg::ConsoleLine, "%s%s", ("guide task \"" + title + "\" dropped: another task runs").c_str(),
                  "light red");
        return;
    }
    if (!frameBuilt_)
    {
        windows_.BuildHighlightFrame();
        windows_.ShowHighlightFrame(false);
        frameBuilt_ = true;
    }
    running_ = true;
    pageShown_ = false;
    messageShown_ = false;
    title_ = title;
    const bool loaded = tasks_.LoadTaskScript(luaChunk);
    if (!tasks_.GetLastError().empty())
        bus_.Post(Msg::ConsoleLine, "%s%s", ("guide task \"" + title + "\": " + tasks_.GetLastError()).c_str(),
                  "light red");
    if (!loaded)
    {
        // Without steps the task cannot lead anywhere: it ends at once and the server hears it was not done,
        // so menu commands and shortcut clicks work again and the next task is taken.
        Abort();
        return;
    }
    windows_.PlaceAskAbovePet();
}

void CPetUserGuide::SetUserId(int id)
{
    userIdText_ = std::to_string(id);
}

void CPetUserGuide::Stop()
{
    running_ = false;
    if (frameBuilt_)
        windows_.ShowHighlightFrame(false);
    windows_.SetShortcutFlash("", false);
    windows_.SetMenuHighlight("", false);
    windows_.HideAsk();
    awaitMode_ = kAwaitNothing;
    tasks_.ClearTasks();
}

void CPetUserGuide::Abort()
{
    PostReport(kTaskAbandoned);
    Stop();
    // What the task said belongs to it: left open, it would still ask for a step that will never come.
    if (messageShown_)
        windows_.HideMessage();
    messageShown_ = false;
}

void CPetUserGuide::PostReport(const char* code)
{
    bus_.Post(Msg::SendTypedText, "%s%s%s", code, userIdText_.c_str(), title_.c_str());
}

int CPetUserGuide::FilterInput(int commandId, int, int)
{
    if (!running_)
        return kNotRunning;
    if (awaitMode_ == kAwaitShortcut)
    {
        const auto found = shortcutNames_.find(commandId);
        const std::string name = found == shortcutNames_.end() ? std::string() : found->second;
        if (name != flashName_)
            return kOtherInput;
        windows_.SetShortcutFlash("", false);
    }
    else if (awaitMode_ == kAwaitMenu)
    {
        if (commandId != menuCommandId_)
            return kOtherInput;
        windows_.SetMenuHighlight("", false);
    }
    else
    {
        return kOtherInput;
    }
    // The awaited input itself is dropped too; its step completes on the next frame.
    awaitMode_ = kAwaitNothing;
    urlEnded_ = true;
    return kAwaitedInput;
}

bool CPetUserGuide::Pending(int messageId) const
{
    return bus_.HasMessage(messageId);
}

bool CPetUserGuide::FlashStep(std::vector<Param>& params, AwaitMode mode)
{
    if (urlEnded_)
    {
        urlEnded_ = false;
        flashName_.clear();
        return true;
    }
    const std::string* name = FirstArgument(params);
    if (name == nullptr)
        return true;
    if (flashName_ == *name)
        return false;
    if (mode == kAwaitMenu)
        windows_.SetMenuHighlight(*name, true);
    else
        windows_.SetShortcutFlash(*name, true);
    flashName_ = *name;
    awaitMode_ = mode;
    return false;
}

bool CPetUserGuide::FlashMainMenu(std::vector<Param>& params)
{
    return FlashStep(params, kAwaitMenu);
}

bool CPetUserGuide::FlashShortcut(std::vector<Param>& params)
{
    return FlashStep(params, kAwaitShortcut);
}

bool CPetUserGuide::ShowURL(std::vector<Param>& params)
{
    const std::string* url = FirstArgument(params);
    if (url == nullptr)
        return true;
    if (!IsWebPage(*url))
    {
        bus_.Post(Msg::ConsoleLine, "%s%s", ("guide: page refused: " + *url).c_str(), "light red");
        return true;
    }
    pageShown_ = true;
    // The main menu opens it; the account is added only to pages of the configured jump-link server.
    bus_.Post(Msg::JumpUrl, "%s", url->c_str());
    windows_.ShowMainMenu();
    windows_.HideShortcutBar();
    return true;
}

bool CPetUserGuide::ShowMessage(std::vector<Param>& params)
{
    const std::string* html = FirstArgument(params);
    messageClosed_ = false;
    messageShown_ = true;
    windows_.ShowHtmlMessage(html ? *html : std::string());
    return true;
}

bool CPetUserGuide::Finish(std::vector<Param>& params)
{
    startShown_ = false;
    const std::string* html = FirstArgument(params);
    windows_.ShowHtmlMessage(html ? *html : std::string());
    PostReport(kTaskCompleted);
    Stop();
    return true;
}

bool CPetUserGuide::PetURLEnd(std::vector<Param>&)
{
    if (!urlEnded_)
        return false;
    urlEnded_ = false;
    pageShown_ = false;
    return true;
}

bool CPetUserGuide::WaitMessageDlg(std::vector<Param>&)
{
    if (!messageClosed_)
        return false;
    messageClosed_ = false;
    return true;
}

bool CPetUserGuide::HideRectangle2D(std::vector<Param>&)
{
    if (frameBuilt_)
        windows_.ShowHighlightFrame(false);
    return true;
}

bool CPetUserGuide::ShowRectangle2D(std::vector<Param>&)
{
    if (frameBuilt_)
        windows_.ShowHighlightFrame(true);
    return true;
}

bool CPetUserGuide::Start(std::vector<Param>&)
{
    if (!startShown_)
    {
        windows_.PlacePopupsAbovePet();
        windows_.ShowAsk();
        startShown_ = true;
        return false;
    }
    return !windows_.IsAskAnimating();
}

// The steps that wait for the user to do something with the pet: the message stays for its handler.
bool CPetUserGuide::PetDoubleClick(std::vector<Param>&)
{
    return Pending(Msg::DoubleClickPet);
}
bool CPetUserGuide::PetTouchDog(std::vector<Param>&)
{
    return Pending(Msg::TouchPet);
}
bool CPetUserGuide::PetCatchDog(std::vector<Param>&)
{
    return Pending(Msg::CatchPet);
}
bool CPetUserGuide::PetReleaseDog(std::vector<Param>&)
{
    return Pending(Msg::ReleasePet);
}
bool CPetUserGuide::PetTouchBorder(std::vector<Param>&)
{
    return Pending(Msg::TouchBorder);
}
bool CPetUserGuide::PetLeaveBorder(std::vector<Param>&)
{
    return Pending(Msg::LeaveBorder);
}
bool CPetUserGuide::PetOverBorder(std::vector<Param>&)
{
    return Pending(Msg::OverBorder);
}
bool CPetUserGuide::RButtonClick(std::vector<Param>&)
{
    return Pending(Msg::RightButtonDown);
}
bool CPetUserGuide::ShowShortcut(std::vector<Param>&)
{
    return Pending(Msg::ShowShortcutBar);
}
