/*
 * Keeps a map from class name to registered modeless dialog and brings the dialogs up and down
 * along two fixed name lists. Register accepts only names in the creation list. CreateAll walks
 * that list, creates each registered dialog it has not yet created, records its name in created_,
 * and then hands the pet window to the pet-placed dialogs. DestroyAll walks the destruction list,
 * destroys only the names recorded in created_, then forgets them all, so a later CreateAll
 * creates them again.
 */
#include "app/CModelessDialogRegistry.h"

#include <loki/Singleton.h>

#include <algorithm>

namespace
{
const char* const kArtwork = "CDialogImages";
// These dialogs get the pet window after every CreateAll, whether or not they were created in that
// call.
const std::vector<std::string> kPetPlacedDialogs = {"CShapeMessageDlg", "CPetAskDlg"};
} // namespace

CModelessDialogRegistry& CModelessDialogRegistry::Instance()
{
    return Loki::SingletonHolder<CModelessDialogRegistry>::Instance();
}

const std::vector<std::string>& CModelessDialogRegistry::CreationOrder()
{
    static const std::vector<std::string> order = {
        kArtwork,       "CMainMenuAxDlg",   "CTipMessageAxDlg", "CLoginDlg",       "CSetupDlg",     "CStatusDlg",
        "CShortcutDlg", "CShapeMessageDlg", "CPetAskDlg",       "CPetBathDlg",     "CSCriptDialog", "CDlgEditParticle",
        "CGamePad",     "CToyConsole",      "CToyCover",        "CPluginMgrWindow"};
    return order;
}

const std::vector<std::string>& CModelessDialogRegistry::DestructionOrder()
{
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
    if (!dialog || std::find(order.begin(), order.end(), className) == order.end())
        return false;
    // A second registration under the same name replaces the stored pointer.
    dialogs_[className] = dialog;
    return true;
}

void CModelessDialogRegistry::Unregister(const std::string& className)
{
    dialogs_.erase(className);
}

void CModelessDialogRegistry::CreateAll(HWND petWindow)
{
    for (const std::string& name : CreationOrder())
    {
        auto it = dialogs_.find(name);
        // The created_ check makes a repeated CreateAll skip the dialogs already up, so each is
        // created once until DestroyAll.
        if (it == dialogs_.end() || std::find(created_.begin(), created_.end(), name) != created_.end())
            continue;
        it->second->Create();
        created_.push_back(name);
    }
    for (const std::string& name : kPetPlacedDialogs)
        if (auto it = dialogs_.find(name); it != dialogs_.end())
            it->second->SetPetWindow(petWindow);
}

void CModelessDialogRegistry::DestroyAll()
{
    for (const std::string& name : DestructionOrder())
    {
        auto it = dialogs_.find(name);
        // A dialog registered after CreateAll ran is not in created_, so it is skipped here.
        if (it == dialogs_.end() || std::find(created_.begin(), created_.end(), name) == created_.end())
            continue;
        it->second->Destroy();
    }
    created_.clear();
}
