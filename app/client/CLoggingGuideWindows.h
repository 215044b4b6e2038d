#pragma once
#include "ui/guide/IGuideWindows.h"

#include <memory>

class CGuideHighlightFrame;
class CMessageSystem;

/// The guide's windows until the ask bubble, the shaped message window and the menu's
/// highlighted item join the client: each call is written to the debug console, and warnings go to the bus
/// as warning reports, both on the frame thread. The shortcut bar's calls also reach the bar, and the
/// highlight frame around the pet is drawn for real when one is given.
class CLoggingGuideWindows : public IGuideWindows
{
public:
    explicit CLoggingGuideWindows(CMessageSystem& bus);
    ~CLoggingGuideWindows() override;

    void SetHighlightFrame(std::unique_ptr<CGuideHighlightFrame> frame);

    void PlaceAskAbovePet() override;
    void PlacePopupsAbovePet() override;
    void ShowAsk() override;
    void HideAsk() override;
    bool IsAskAnimating() override { return false; }
    void ShowHtmlMessage(const std::string& html) override;
    void ShowMainMenu() override;
    void HideShortcutBar() override;
    void SetShortcutFlash(const std::string& name, bool on) override;
    void SetMenuHighlight(const std::string& name, bool on) override;
    void BuildHighlightFrame() override;
    void ShowHighlightFrame(bool shown) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;

private:
    void Log(const std::string& line);

    CMessageSystem& bus_;
    std::unique_ptr<CGuideHighlightFrame> frame_;
};
