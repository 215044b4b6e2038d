#pragma once
#include "ui/browser/IBrowserPane.h"
#include "ui/skin/CSkinDialog.h"

#include <memory>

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

    explicit CMainMenuAxDlg(BrowserPaneConfig config, QWidget* parent = nullptr);
    ~CMainMenuAxDlg() override;

    /// Opens the address; with toFront also shows, restores and raises the window.
    void Navigate(const QString& url, bool toFront);
    /// URL action 2: to the front without moving it.
    void BringToFront();
    /// The page view, or null before the first page.
    IBrowserPane* Pane() const { return pane_.get(); }

protected:
    void OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool EnsurePane();

    BrowserPaneConfig config_;
    QWidget* browserArea_;
    std::unique_ptr<IBrowserPane> pane_;
};
