#pragma once
#include "ui/browser/IBrowserPane.h"
#include "ui/browser/TipGeometry.h"
#include "skin/CSkinDialog.h"

#include <QPixmap>

#include <functional>
#include <memory>
#include <string>

/// The shaped message window: a speech bubble cut to the outline of its artwork that shows a short HTML text of
/// the user guide just above the pet. Its OK button (or Enter) tells the guide the message was read and hides
/// it. The page view, and with it the web engine, comes with the first message. UI thread only.
class CShapeMessageDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kOk = 1,
        kBrowser = 1018
    };

    struct Context
    {
        BrowserPaneConfig browser;
        /// The pet's render window; none until SetPetWindow.
        std::function<ScreenRect()> petWindow;
        /// The desktop; the primary screen's when not set.
        std::function<ScreenRect()> desktop;
        /// The user closed the message (the guide's "message closed" flag).
        std::function<void()> closed;
    };

    explicit CShapeMessageDlg(Context context, QWidget* parent = nullptr);
    ~CShapeMessageDlg() override;

    void SetPetWindow(std::function<ScreenRect()> petWindow) { context_.petWindow = std::move(petWindow); }
    void SetClosedHandler(std::function<void()> closed) { context_.closed = std::move(closed); }
    /// Builds the page around the body and loads it; a visible window then follows the pet.
    void ShowHtmlMessage(const std::string& body);
    /// Shows the window above the pet, without taking the keyboard focus.
    void ShowAbovePet();
    /// Places the window above the pet; without force only while it is visible. False when not placed.
    bool PlaceAbovePet(bool force);
    /// The whole page last loaded.
    const std::string& PageText() const { return pageText_; }
    IBrowserPane* Pane() const { return pane_.get(); }

protected:
    void OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// A window put away lets its page go, and with the last page the web engine's renderer ends.
    void hideEvent(QHideEvent* event) override;

private:
    void Close();
    ScreenRect Desktop() const;

    Context context_;
    QPixmap background_;
    QWidget* browserArea_;
    std::unique_ptr<IBrowserPane> pane_;
    std::string pageText_;
};
