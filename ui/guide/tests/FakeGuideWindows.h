/*
 * Test double for the guide's window interface that makes no windows. Each window call appends a
 * short text naming it and its arguments to calls, such as "Flash:name:on" or "Message:<html>",
 * and notes the calling thread in threads. IsAskAnimating only reports askAnimating, which a test
 * sets to make the guide see a moving bubble. Log and Saw take the same mutex, so calls made on
 * another thread are recorded whole.
 */
#pragma once
#include "ui/guide/IGuideWindows.h"

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

/// Records every call with the thread it came from.
class FakeGuideWindows : public IGuideWindows
{
public:
    void PlaceAskAbovePet() override { Log("PlaceAsk"); }
    void PlacePopupsAbovePet() override { Log("PlacePopups"); }
    void ShowAsk() override { Log("ShowAsk"); }
    void HideAsk() override { Log("HideAsk"); }
    bool IsAskAnimating() override { return askAnimating; }
    void ShowHtmlMessage(const std::string& html) override { Log("Message:" + html); }
    void HideMessage() override { Log("HideMessage"); }
    void ShowMainMenu() override { Log("ShowMainMenu"); }
    void HideShortcutBar() override { Log("HideShortcut"); }
    void SetShortcutFlash(const std::string& name, bool on) override { Log("Flash:" + name + (on ? ":on" : ":off")); }
    void SetMenuHighlight(const std::string& name, bool on) override
    {
        Log("Highlight:" + name + (on ? ":on" : ":off"));
    }
    void BuildHighlightFrame() override { Log("BuildFrame"); }
    void ShowHighlightFrame(bool shown) override { Log(shown ? "Frame:on" : "Frame:off"); }
    void ShowWarning(const std::string& caption, const std::string& text) override
    {
        Log("Warning:" + caption + ":" + text);
    }

    // True when any recorded call text equals call exactly, so "Flash:x" does not match
    // "Flash:x:on".
    bool Saw(const std::string& call) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& c : calls)
            if (c == call)
                return true;
        return false;
    }

    bool askAnimating = false;
    std::vector<std::string> calls;
    // A set, so each thread counts once however many calls it made.
    std::set<std::thread::id> threads;

private:
    void Log(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls.push_back(call);
        threads.insert(std::this_thread::get_id());
    }
    mutable std::mutex mutex_;
};
