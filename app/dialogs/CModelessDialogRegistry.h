#pragma once
#include "app/dialogs/IModelessDialog.h"

#include <map>
#include <string>
#include <vector>

/// Creates the modeless dialogs and the shared dialog artwork in one fixed order at start-up and destroys
/// them in another at exit. Each dialog joins under its class name; names outside the two orders are refused
/// so that no dialog is created or destroyed out of turn. The artwork joins as "CDialogImages": its Create
/// loads it before the first dialog, its Destroy releases it after the last.
///
/// The pet's first frame needs none of the dialogs but the login dialog (and that only online), and making
/// them all costs the user a visible wait at start-up. So the application may create only those first and
/// leave the rest pending: they are made, in the same order, after the first frame or as soon as anything
/// asks for one of them, whichever comes first.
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
    /// Creates the named dialogs now (in creation order, the artwork first when any is named) and leaves the
    /// other joined dialogs pending until CreatePending.
    void CreateFirst(const std::vector<std::string>& classNames, HWND petWindow);
    /// Creates the pending dialogs as CreateAll would; harmless when none are pending. Called after the first
    /// frame and by a dialog asked for before that.
    void CreatePending();
    /// Creates the next pending dialog only (the pet window goes to the placed dialogs once none is left), so
    /// that the making can be spread over frames. False once nothing is pending.
    bool CreateNextPending();
    bool HasPending() const { return pending_; }
    /// Destroys the dialogs created by CreateAll in destruction order; harmless when none were created.
    void DestroyAll();

private:
    bool IsCreated(const std::string& className) const;
    void Create(const std::string& className);
    void HandOverPetWindow();

    std::map<std::string, IModelessDialog*> dialogs_;
    std::vector<std::string> created_;
    std::vector<std::string> placed_;
    HWND petWindow_ = 0;
    bool pending_ = false;
    /// Set while dialogs are being made: a dialog asked for by another's factory does not start a second pass.
    bool creating_ = false;
};
