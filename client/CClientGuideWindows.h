#pragma once
#include "app/dialogs/CModelessDialog.h"
#include "ui/bubble/CPetAskDlg.h"
#include "ui/guidewin/CGuideWindows.h"
#include "ui/message/CShapeMessageDlg.h"

#include <functional>
#include <memory>
#include <string>

class CGuideHighlightFrame;
class QMessageBox;
class CMessageSystem;

/// The user guide's windows in the client: the ask bubble and the shaped message window join the dialog
/// registry (made hidden at start-up, destroyed at exit) and follow the pet's window; the main menu, the pet's
/// menu highlight, the red frame and the warnings are reached through the client's own objects. UI thread only.
class CClientGuideWindows
{
public:
    struct Context
    {
        /// The pet's render window on the desktop.
        std::function<ScreenRect()> petWindow;
        std::string jumpServer;
        std::string contentRoot;
        /// A "tumblekin://" address opened by a trusted page.
        std::function<void(const std::string&)> command;
        /// The user closed the shaped message (may be set later).
        std::function<void()> messageClosed;
    };

    CClientGuideWindows(Context context, CMessageSystem& bus);
    ~CClientGuideWindows();

    /// The one set of guide windows of the running client, or null.
    static CClientGuideWindows* Current();

    IGuideWindows& Windows() { return windows_; }
    /// What the message's OK tells (the guide's "message closed"); empty: nobody is told.
    void SetMessageClosedHandler(std::function<void()> closed) { context_.messageClosed = std::move(closed); }
    /// The red frame around the pet (null: none); released with the frame listener, before the engine.
    void SetHighlightFrame(std::unique_ptr<CGuideHighlightFrame> frame);

    /// The frame listener's placing while the pet moves.
    void PlaceAskAbovePet();
    bool PlaceShapeMessageAbovePet(bool force);

    CPetAskDlg* Ask() const { return ask_.Get(); }
    CShapeMessageDlg* Message() const { return message_.Get(); }

private:
    CGuideWindows::Links Links();
    void ShowWarning(const std::string& caption, const std::string& text);
    void Log(const std::string& line);

    Context context_;
    CMessageSystem& bus_;
    std::unique_ptr<CGuideHighlightFrame> frame_;
    std::unique_ptr<QMessageBox> warning_;
    CModelessDialog<CPetAskDlg> ask_;
    CModelessDialog<CShapeMessageDlg> message_;
    CGuideWindows windows_;
};
