#pragma once
#include "skin/CSkinDialog.h"
#include "ui/browser/IBrowserPane.h"

#include <functional>
#include <memory>
#include <string>

/// The main menu: the jump-link pages (menu, shop, help) in a skinned window. The page view, and with it
/// the web engine, is made on the first navigation.
class CMainMenuAxDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kClose = 2088,
        kMinimise = 2089,
        kBrowser = 2090
    };

    /// What the menu asks of the user guide before it closes; a hook that is not set counts as "no guide".
    struct GuideCheck
    {
        /// A guide task runs.
        std::function<bool()> running;
        /// A task's page is open and the server has not yet reported it finished.
        std::function<bool()> pageOpen;
        /// Asks the user (OK and Cancel); true when confirmed.
        std::function<bool(const std::string&)> confirm;
        std::function<void()> stop;
    };
    static constexpr const char* kLeaveTaskText = "您正在学习操作翻滚仔,是否放弃此次任务？";
    static constexpr const char* kKeepLearningText = "正在学习,是否继续？";

    explicit CMainMenuAxDlg(BrowserPaneConfig config, QWidget* parent = nullptr);
    ~CMainMenuAxDlg() override;

    /// Opens the address; with toFront also shows, restores and raises the window.
    void Navigate(const QString& url, bool toFront);
    /// URL action 2: shown, restored and raised once where it stands. It is an ordinary window: the pet, always
    /// on top, stays above it, so what its page asks of the pet is seen.
    void BringToFront();
    /// The page view, or null before the first page.
    IBrowserPane* Pane() const { return pane_.get(); }
    void SetGuideCheck(GuideCheck check) { guide_ = std::move(check); }

protected:
    void OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// A window put away lets its page go, and with the last page the web engine's renderer ends.
    void hideEvent(QHideEvent* event) override;

private:
    bool EnsurePane();
    void Close();

    BrowserPaneConfig config_;
    QWidget* browserArea_;
    std::unique_ptr<IBrowserPane> pane_;
    GuideCheck guide_;
};
