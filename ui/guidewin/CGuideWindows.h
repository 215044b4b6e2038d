#pragma once
#include "ui/guide/IGuideWindows.h"

#include <functional>
#include <string>

class CPetAskDlg;
class CShapeMessageDlg;

/// The guide's windows as the client has them: the ask bubble and the shaped message window themselves, and
/// hooks for what other parts own (main menu, shortcut bar, the menu's highlighted item, the highlight frame,
/// warnings). The two windows are asked for on every call, since the dialog set-up makes them only after the
/// guide exists; while there are none, the calls do nothing. A hook that is not set does nothing. UI thread only.
class CGuideWindows : public IGuideWindows
{
public:
    struct Links
    {
        std::function<CPetAskDlg*()> ask;
        /// The bubble only if it is made already (hiding it or asking whether it moves must not make it);
        /// when not set, ask serves.
        std::function<CPetAskDlg*()> existingAsk;
        std::function<CShapeMessageDlg*()> message;
        std::function<void()> showMainMenu;
        std::function<void()> hideShortcutBar;
        std::function<void(const std::string&, bool)> shortcutFlash;
        std::function<void(const std::string&, bool)> menuHighlight;
        std::function<void()> buildFrame;
        std::function<void(bool)> showFrame;
        std::function<void(const std::string&, const std::string&)> warning;
    };

    explicit CGuideWindows(Links links);
    ~CGuideWindows() override;

    void PlaceAskAbovePet() override;
    void PlacePopupsAbovePet() override;
    void ShowAsk() override;
    void HideAsk() override;
    bool IsAskAnimating() override;
    void ShowHtmlMessage(const std::string& html) override;
    void HideMessage() override;
    void ShowMainMenu() override;
    void HideShortcutBar() override;
    void SetShortcutFlash(const std::string& name, bool on) override;
    void SetMenuHighlight(const std::string& name, bool on) override;
    void BuildHighlightFrame() override;
    void ShowHighlightFrame(bool shown) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;

private:
    CPetAskDlg* ExistingAsk() const;
    CPetAskDlg* Ask() const;
    CShapeMessageDlg* Message() const;

    Links links_;
};
