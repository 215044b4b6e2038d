#pragma once
#include "skin/CImageStrip.h"

#include <QPixmap>

#include <array>

/// The artwork every skinned dialog shares: button strips (normal, pressed, hover, disabled side by side)
/// and dialog backgrounds, kept to the end of the process. Load() makes the artwork available before the first
/// dialog is created; each picture is painted the first time a dialog asks for it, so the dialogs the pet's
/// first frame shows do not wait for the pictures (and the fonts) of all the others.
/// Slots that no artwork belongs to stay null; a dialog paints nothing where its picture is null.
class CDialogImages
{
public:
    static constexpr int kFirstStrips = 18;
    static constexpr int kBackgrounds = 15;
    static constexpr int kSecondStrips = 8;

    /// First-array slots the dialogs use.
    enum FirstSlot
    {
        kTextButton = 0,
        kMinimiseButton = 4,
        kCloseButton = 6,
    };
    /// Background slots the dialogs use.
    enum BackgroundSlot
    {
        kLoginNoticeBackground = 1,
        kSettingsBackground = 2,
        kExitBackground = 3,
        kMessageBackground = 7,
    };

    CDialogImages() = default;
    /// The program-wide artwork (created on first use).
    static CDialogImages& Instance();

    /// Makes the pictures available; each is drawn on first use. Needs the toolkit's application.
    void Load();
    /// Kept for the dialogs' teardown order; the pictures live until the process ends.
    void Release() {}
    bool IsLoaded() const { return loaded_; }

    /// Null for a slot outside the array or without artwork, and before Load.
    const CImageStrip* FirstStrip(int slot) const;
    const QPixmap* Background(int slot) const;
    const CImageStrip* SecondStrip(int slot) const;
    /// The login dialog's own picture (330 × 233).
    QPixmap LoginBackground() const;

private:
    // Drawn on first use (the getters are const for the dialogs that only read them).
    mutable std::array<CImageStrip, kFirstStrips> first_;
    mutable std::array<QPixmap, kBackgrounds> backgrounds_;
    mutable std::array<CImageStrip, kSecondStrips> second_;
    bool loaded_ = false;
};
