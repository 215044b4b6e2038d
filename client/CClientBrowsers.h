#pragma once
#include "app/dialogs/CModelessDialog.h"
#include "ui/browser/CMainMenuAxDlg.h"
#include "ui/browser/CTipMessageAxDlg.h"

#include <functional>
#include <string>

/// The client's web-page windows: the main menu and the tip popup join the dialog registry (made hidden at
/// start-up, destroyed at exit). Their page views, and the web engine, come only with the first page.
/// Calls come from the UI thread, except ShowTip, which posts to it.
class CClientBrowsers
{
public:
    /// jumpServer: the jump-link server's address; contentRoot: the content folder; command: a
    /// "tumblekin://" address opened by a trusted page.
    CClientBrowsers(std::string jumpServer, std::string contentRoot, std::function<void(const std::string&)> command);
    ~CClientBrowsers();

    /// The one set of browsers of the running client, or null.
    static CClientBrowsers* Current();

    /// The user guide's questions before the main menu closes (empty hooks: no guide).
    void SetMainMenuGuideCheck(CMainMenuAxDlg::GuideCheck check);
    void NavigateMainMenu(const std::string& url, bool toFront);
    void HideMainMenu();
    void BringMainMenuToFront();
    /// From any thread: the request reaches the tip window as a post to the UI thread.
    void ShowTip(const std::string& title, const std::string& html, int displayMs, int slideMs);
    void StartTipSlideIn();
    void StartTipSlideOut();

private:
    BrowserPaneConfig Config() const;

    std::string jumpServer_;
    std::string contentRoot_;
    std::function<void(const std::string&)> command_;
    CMainMenuAxDlg::GuideCheck guideCheck_;
    CModelessDialog<CMainMenuAxDlg> mainMenu_;
    CModelessDialog<CTipMessageAxDlg> tip_;
};
