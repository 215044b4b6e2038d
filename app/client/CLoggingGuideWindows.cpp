/*
 * Stands in for the guide's windows by writing each call as a line to the debug console over the
 * message bus, prefixed "guide: " and coloured light yellow. Warnings instead go out as warning
 * messages carrying caption and text. The highlight-frame calls also reach a real frame once
 * SetHighlightFrame has given one; before that they only log.
 */
#include "app/client/CLoggingGuideWindows.h"

#include "app/client/CGuideHighlightFrame.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

CLoggingGuideWindows::CLoggingGuideWindows(CMessageSystem& bus) : bus_(bus) {}

CLoggingGuideWindows::~CLoggingGuideWindows() = default;

void CLoggingGuideWindows::SetHighlightFrame(std::unique_ptr<CGuideHighlightFrame> frame)
{
    frame_ = std::move(frame);
}

void CLoggingGuideWindows::Log(const std::string& line)
{
    // The format pairs the prefixed line with its colour name as two strings.
    bus_.Post(Msg::ConsoleLine, "%s%s", ("guide: " + line).c_str(), "light yellow");
}

void CLoggingGuideWindows::PlaceAskAbovePet()
{
    Log("place the ask bubble above the pet");
}

void CLoggingGuideWindows::PlacePopupsAbovePet()
{
    Log("place the popups above the pet");
}

void CLoggingGuideWindows::ShowAsk()
{
    Log("show the ask bubble");
}

void CLoggingGuideWindows::HideAsk()
{
    Log("hide the ask bubble");
}

void CLoggingGuideWindows::ShowHtmlMessage(const std::string& html)
{
    Log("message: " + html);
}

void CLoggingGuideWindows::ShowMainMenu()
{
    Log("show the main menu");
}

void CLoggingGuideWindows::HideShortcutBar()
{
    Log("hide the shortcut bar");
}

void CLoggingGuideWindows::SetShortcutFlash(const std::string& name, bool on)
{
    // Switching off logs no name, since the line does not say which button it was.
    Log(on ? "flash the shortcut button \"" + name + "\"" : std::string("stop flashing the shortcut bar"));
}

void CLoggingGuideWindows::SetMenuHighlight(const std::string& name, bool on)
{
    Log(on ? "highlight the menu item \"" + name + "\"" : std::string("menu highlight off"));
}

void CLoggingGuideWindows::BuildHighlightFrame()
{
    Log("highlight frame built");
    // Logs even when no frame is set, so the console shows the request either way.
    if (frame_)
        frame_->Build();
}

void CLoggingGuideWindows::ShowHighlightFrame(bool shown)
{
    Log(shown ? "highlight frame shown" : "highlight frame hidden");
    if (frame_)
        frame_->Show(shown);
}

void CLoggingGuideWindows::ShowWarning(const std::string& caption, const std::string& text)
{
    bus_.Post(Msg::Warning, "%s%s", caption.c_str(), text.c_str());
}
