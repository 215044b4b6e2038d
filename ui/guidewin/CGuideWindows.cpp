/*
 * Forwards the guide's window calls to the client. The bubble and the message window are fetched
 * through links_ on every call and driven directly, and every other call goes to its hook. A link
 * that is unset or returns null makes the call do nothing, and IsAskAnimating then gives false.
 */
#include "ui/guidewin/CGuideWindows.h"

#include "ui/bubble/CPetAskDlg.h"
#include "ui/message/CShapeMessageDlg.h"

CGuideWindows::CGuideWindows(Links links) : links_(std::move(links)) {}

CGuideWindows::~CGuideWindows() = default;

CPetAskDlg* CGuideWindows::Ask() const
{
    return links_.ask ? links_.ask() : nullptr;
}

CPetAskDlg* CGuideWindows::ExistingAsk() const
{
    // Falls back to Ask when no existingAsk link is set, so hiding or checking the bubble then
    // goes through ask, as showing it does.
    return links_.existingAsk ? links_.existingAsk() : Ask();
}

CShapeMessageDlg* CGuideWindows::Message() const
{
    return links_.message ? links_.message() : nullptr;
}

void CGuideWindows::PlaceAskAbovePet()
{
    if (CPetAskDlg* ask = Ask())
        ask->PlaceAbovePet();
}

void CGuideWindows::PlacePopupsAbovePet()
{
    // Places the bubble first, then the message window, each only if it exists.
    PlaceAskAbovePet();
    if (CShapeMessageDlg* message = Message())
        message->PlaceAbovePet(true);
}

void CGuideWindows::ShowAsk()
{
    CPetAskDlg* ask = Ask();
    if (!ask)
        return;
    // The bubble places itself above the pet as it is shown.
    ask->show();
    // Brought to the front after showing so it is not left under other windows.
    ask->raise();
}

void CGuideWindows::HideAsk()
{
    if (CPetAskDlg* ask = ExistingAsk())
        ask->hide();
}

bool CGuideWindows::IsAskAnimating()
{
    const CPetAskDlg* ask = ExistingAsk();
    // Uses ExistingAsk, so a bubble not yet made reads as not animating.
    return ask && ask->IsAnimating();
}

void CGuideWindows::ShowHtmlMessage(const std::string& html)
{
    CShapeMessageDlg* message = Message();
    if (!message)
        return;
    message->ShowHtmlMessage(html);
    // Where the user looks: above the pet, whatever moved since the task started.
    message->ShowAbovePet();
}

void CGuideWindows::HideMessage()
{
    if (CShapeMessageDlg* message = Message())
        message->hide();
}

void CGuideWindows::ShowMainMenu()
{
    if (links_.showMainMenu)
        links_.showMainMenu();
}

void CGuideWindows::HideShortcutBar()
{
    if (links_.hideShortcutBar)
        links_.hideShortcutBar();
}

void CGuideWindows::SetShortcutFlash(const std::string& name, bool on)
{
    if (links_.shortcutFlash)
        links_.shortcutFlash(name, on);
}

void CGuideWindows::SetMenuHighlight(const std::string& name, bool on)
{
    if (links_.menuHighlight)
        links_.menuHighlight(name, on);
}

void CGuideWindows::BuildHighlightFrame()
{
    if (links_.buildFrame)
        links_.buildFrame();
}

void CGuideWindows::ShowHighlightFrame(bool shown)
{
    if (links_.showFrame)
        links_.showFrame(shown);
}

void CGuideWindows::ShowWarning(const std::string& caption, const std::string& text)
{
    if (links_.warning)
        links_.warning(caption, text);
}
