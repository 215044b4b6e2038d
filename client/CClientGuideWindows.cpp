/*
 * Builds the user guide's ask bubble and shaped message window as registry dialogs made through
 * factory lambdas. It joins them into the hook set that CGuideWindows is built from, together with
 * the main menu, shortcut bar, pet menus, highlight frame and warning box. Each hook finds its
 * target only when it is called: the dialogs through their holders, the other objects through
 * their Current accessors or the stored frame. The browser, bar, menu and frame hooks do nothing
 * while their target is missing. The constructor registers both dialogs and publishes the object
 * through Current; the destructor reverses this.
 */
#include "client/CClientGuideWindows.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "client/CClientBrowsers.h"
#include "client/CClientMenus.h"
#include "client/CClientPetBars.h"
#include "client/CGuideHighlightFrame.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "ui/menu/CPetMenuFlash.h"

#include <QDir>
#include <QMessageBox>

namespace
{
// Non-null only between the constructor and the destructor.
CClientGuideWindows* current = nullptr;
}

// Links() runs in the initialiser list; windows_ is declared after ask_ and message_, so both
// holders exist before their lambdas are made.
CClientGuideWindows::CClientGuideWindows(Context context, CMessageSystem& bus)
    : context_(std::move(context)), bus_(bus), ask_(
                                                   [this]
                                                   {
                                                       CPetAskDlg::Context ask;
                                                       ask.petWindow = context_.petWindow;
                                                       return std::make_unique<CPetAskDlg>(std::move(ask));
                                                   }),
      message_(
          [this]
          {
              CShapeMessageDlg::Context message;
              // These are the same page settings as the client's browsers: the content root is
              // made absolute against the current directory, with the error page under TestWebs.
              message.browser.jumpServer = QUrl(QString::fromStdString(context_.jumpServer));
              const QString content = QDir(QString::fromStdString(context_.contentRoot)).absolutePath();
              message.browser.contentRoot = content;
              message.browser.errorPage = content + QStringLiteral("/TestWebs/error.html");
              message.browser.command = context_.command;
              message.browser.log = [this](const std::string& text, const char* colour)
              { bus_.Post(Msg::ConsoleLine, "%s%s", text.c_str(), colour); };
              message.petWindow = context_.petWindow;
              // context_.messageClosed is read when the user closes the message, so a handler set
              // later through SetMessageClosedHandler still applies, and an empty one is skipped.
              message.closed = [this]
              {
                  if (context_.messageClosed)
                      context_.messageClosed();
              };
              return std::make_unique<CShapeMessageDlg>(std::move(message));
          }),
      windows_(Links())
{
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Register("CShapeMessageDlg", &message_);
    registry.Register("CPetAskDlg", &ask_);
    current = this;
}

CClientGuideWindows::~CClientGuideWindows()
{
    current = nullptr;
    CModelessDialogRegistry& registry = CModelessDialogRegistry::Instance();
    registry.Unregister("CPetAskDlg");
    registry.Unregister("CShapeMessageDlg");
}

CClientGuideWindows* CClientGuideWindows::Current()
{
    return current;
}

void CClientGuideWindows::SetHighlightFrame(std::unique_ptr<CGuideHighlightFrame> frame)
{
    // Replacing the frame destroys the old one; with null there is no frame, and the build and
    // show hooks do nothing.
    frame_ = std::move(frame);
}

void CClientGuideWindows::PlaceAskAbovePet()
{
    if (CPetAskDlg* ask = ask_.Existing())
        ask->PlaceAbovePet();
}

bool CClientGuideWindows::PlaceShapeMessageAbovePet(bool force)
{
    CShapeMessageDlg* message = message_.Existing();
    // False when no message window exists; otherwise the result of its own placing.
    return message && message->PlaceAbovePet(force);
}

void CClientGuideWindows::ShowWarning(const std::string& caption, const std::string& text)
{
    Log(caption + ": " + text);
    // The box does not hold the frame: the pet, the network and the next task go on while it is up. One box
    // shows the latest warning, above the always-on-top pet.
    if (!warning_)
        warning_ = std::make_unique<QMessageBox>();
    hl::QtMessageBox::configure(*warning_, text, caption, hl::MB_OK);
    // Non-modal and opened with show rather than exec, so this returns at once; raise brings a box
    // that is already open forward again.
    warning_->setWindowModality(Qt::NonModal);
    warning_->setWindowFlag(Qt::WindowStaysOnTopHint);
    warning_->show();
    warning_->raise();
}

void CClientGuideWindows::Log(const std::string& line)
{
    // The line gets a "guide: " prefix, and "light yellow" is passed as the second string, written
    // straight after it.
    bus_.Post(Msg::ConsoleLine, "%s%s", ("guide: " + line).c_str(), "light yellow");
}

CGuideWindows::Links CClientGuideWindows::Links()
{
    CGuideWindows::Links links;
    links.ask = [this] { return ask_.Get(); };
    links.existingAsk = [this] { return ask_.Existing(); };
    links.message = [this] { return message_.Get(); };
    links.showMainMenu = []
    {
        if (CClientBrowsers* browsers = CClientBrowsers::Current())
            browsers->BringMainMenuToFront();
    };
    // The shortcut bar joins the client on its own; until then the guide's calls are logged.
    links.hideShortcutBar = [this]
    {
        Log("hide the shortcut bar");
        if (CClientPetBars* bars = CClientPetBars::Current())
            bars->HideShortcutBar();
    };
    links.shortcutFlash = [this](const std::string& name, bool on)
    {
        // With on, name "X" logs: flash the shortcut button "X"; with off, a fixed line without
        // the name is logged.
        Log(on ? "flash the shortcut button \"" + name + "\"" : std::string("stop flashing the shortcut bar"));
        if (CClientPetBars* bars = CClientPetBars::Current())
            bars->SetShortcutFlash(name, on);
    };
    links.menuHighlight = [](const std::string& name, bool on)
    {
        if (CClientMenus* menus = CClientMenus::Current())
            menus->Menus().Flash().SetFlashItem(name, on);
    };
    links.buildFrame = [this]
    {
        if (frame_)
            frame_->Build();
    };
    links.showFrame = [this](bool shown)
    {
        if (frame_)
            frame_->Show(shown);
    };
    // Warnings go through ShowWarning, so each one is also written to the console log.
    links.warning = [this](const std::string& caption, const std::string& text) { ShowWarning(caption, text); };
    return links;
}
