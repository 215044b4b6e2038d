#pragma once
#include "app/IModelessDialog.h"

#include <map>
#include <string>
#include <vector>

/// Creates the modeless dialogs and the shared dialog artwork in one fixed order at start-up and destroys
/// them in another at exit. Each dialog joins under its class name; names outside the two orders are refused
/// so that no dialog is created or destroyed out of turn. The artwork joins as "CDialogImages": its Create
/// loads it before the first dialog, its Destroy releases it after the last.
class CModelessDialogRegistry
{
public:
    CModelessDialogRegistry() = default;

    /// The program-wide registry (created on first use).
    static CModelessDialogRegistry& Instance();

    static const std::vector<std::string>& CreationOrder();
    static const std::vector<std::string>& DestructionOrder();

    /// Joins a dialog (not owned: dialogs are singletons that outlive the registry's use of them).
    /// False for a name outside the orders.
    bool Register(const std::string& className, IModelessDialog* dialog);
    void Unregister(const std::string& className);

    /// Creates the joined dialogs in creation order, then hands the pet window to those that place themselves
    /// above the pet.
    void CreateAll(HWND petWindow);
    /// Destroys the dialogs created by CreateAll in destruction order; harmless when none were created.
    void DestroyAll();

private:
    std::map<std::string, IModelessDialog*> dialogs_;
    std::vector<std::string> created_;
};
