/*
 * Keeps the joined dialogs by class name and records which ones it has created and which have been
 * given the pet window. Both orders are fixed lists, and only names in the creation order may
 * join. CreateFirst makes some dialogs early and sets `pending_`; CreatePending or
 * CreateNextPending then make the rest. When no dialog is left to make, CreateAll runs to hand out
 * the pet window and clear the pending flag. DestroyAll undoes only what was created. The dialogs
 * stay joined after a teardown.
 */
#include "app/dialogs/CModelessDialogRegistry.h"

#include <loki/Singleton.h>

#include <algorithm>

namespace
{
const char* const kArtwork = "CDialogImages";
// Only these dialogs are given the pet window, and each one at most once for each creation cycle.
const std::vector<std::string> kPetPlacedDialogs = {"CShapeMessageDlg", "CPetAskDlg"};
} // namespace

CModelessDialogRegistry& CModelessDialogRegistry::Instance()
{
    return Loki::SingletonHolder<CModelessDialogRegistry>::Instance();
}

const std::vector<std::string>& CModelessDialogRegistry::CreationOrder()
{
    // The artwork comes first so that it is loaded before any dialog that draws with it.
    static const std::vector<std::string> order = {
        kArtwork,       "CMainMenuAxDlg",   "CTipMessageAxDlg", "CLoginDlg",       "CSetupDlg",     "CStatusDlg",
        "CShortcutDlg", "CShapeMessageDlg", "CPetAskDlg",       "CPetBathDlg",     "CSCriptDialog", "CDlgEditParticle",
        "CGamePad",     "CToyConsole",      "CToyCover",        "CPluginMgrWindow"};
    return order;
}

const std::vector<std::string>& CModelessDialogRegistry::DestructionOrder()
{
    // This order differs from the reverse of creation: for example, CDlgEditParticle goes first,
    // and the artwork goes last.
    static const std::vector<std::string> order = {
        "CDlgEditParticle", "CShapeMessageDlg", "CMainMenuAxDlg",   "CTipMessageAxDlg",
        "CLoginDlg",        "CSetupDlg",        "CStatusDlg",       "CShortcutDlg",
        "CPetAskDlg",       "CPetBathDlg",      "CSCriptDialog",    "CGamePad",
        "CToyConsole",      "CToyCover",        "CPluginMgrWindow", kArtwork};
    return order;
}

bool CModelessDialogRegistry::Register(const std::string& className, IModelessDialog* dialog)
{
    const auto& order = CreationOrder();
    // A null dialog or a name outside the creation order is refused; joining a known name again
    // replaces the earlier pointer.
    if (!dialog || std::find(order.begin(), order.end(), className) == order.end())
        return false;
    dialogs_[className] = dialog;
    return true;
}

void CModelessDialogRegistry::Unregister(const std::string& className)
{
    dialogs_.erase(className);
}

bool CModelessDialogRegistry::IsCreated(const std::string& className) const
{
    return std::find(created_.begin(), created_.end(), className) != created_.end();
}

void CModelessDialogRegistry::Create(const std::string& className)
{
    auto it = dialogs_.find(className);
    // Creating twice is a no-op, so the full passes can safely run over dialogs that CreateFirst
    // already made.
    if (it == dialogs_.end() || IsCreated(className))
        return;
    it->second->Create();
    created_.push_back(className);
}

void CModelessDialogRegistry::HandOverPetWindow()
{
    for (const std::string& name : kPetPlacedDialogs)
    {
        auto it = dialogs_.find(name);
        // A dialog gets the window only once it exists, and never twice.
        if (it == dialogs_.end() || !IsCreated(name) ||
            std::find(placed_.begin(), placed_.end(), name) != placed_.end())
            continue;
        it->second->SetPetWindow(petWindow_);
        placed_.push_back(name);
    }
}

void CModelessDialogRegistry::CreateAll(HWND petWindow)
{
    // A factory that asks for another dialog while a pass runs gets no nested pass.
    if (creating_)
        return;
    creating_ = true;
    // Cleared before the loop because this pass makes every joined dialog.
    pending_ = false;
    petWindow_ = petWindow;
    for (const std::string& name : CreationOrder())
        Create(name);
    HandOverPetWindow();
    creating_ = false;
}

void CModelessDialogRegistry::CreateFirst(const std::vector<std::string>& classNames, HWND petWindow)
{
    if (creating_)
        return;
    creating_ = true;
    petWindow_ = petWindow;
    const auto named = [&classNames](const std::string& name)
    { return std::find(classNames.begin(), classNames.end(), name) != classNames.end(); };
    bool any = false;
    for (const std::string& name : CreationOrder())
        any = any || (named(name) && dialogs_.count(name));
    for (const std::string& name : CreationOrder())
        if ((any && name == kArtwork) || named(name))
            Create(name);
    HandOverPetWindow();
    // Pending holds while any joined dialog, the artwork included, is still uncreated.
    pending_ = std::any_of(dialogs_.begin(), dialogs_.end(), [this](const auto& d) { return !IsCreated(d.first); });
    creating_ = false;
}

void CModelessDialogRegistry::CreatePending()
{
    if (pending_)
        CreateAll(petWindow_);
}

bool CModelessDialogRegistry::CreateNextPending()
{
    // While a pass runs, the current flag is reported and nothing more is made.
    if (!pending_ || creating_)
        return pending_;
    const auto& order = CreationOrder();
    const auto next =
        std::find_if(order.begin(), order.end(),
                     [this](const std::string& name) { return dialogs_.count(name) && !IsCreated(name); });
    if (next == order.end())
    {
        // Nothing is left to make, so this call only hands out the pet window and clears
        // `pending_`.
        CreateAll(petWindow_);
        return false;
    }
    creating_ = true;
    Create(*next);
    creating_ = false;
    return true;
}

void CModelessDialogRegistry::DestroyAll()
{
    for (const std::string& name : DestructionOrder())
    {
        auto it = dialogs_.find(name);
        // Dialogs that were joined but never created are skipped.
        if (it == dialogs_.end() || std::find(created_.begin(), created_.end(), name) == created_.end())
            continue;
        it->second->Destroy();
    }
    // Clearing the records turns a second teardown into a no-op and lets a later CreateAll run the
    // cycle again.
    created_.clear();
    placed_.clear();
    pending_ = false;
}
