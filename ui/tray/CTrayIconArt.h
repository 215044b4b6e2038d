#pragma once
#include <QIcon>
#include <QImage>

/// The notification-area pictures, drawn by code: the pet's face in the colours of each state, with a
/// small badge for paused growth, do-not-disturb, a new message and work.
class CTrayIconArt
{
public:
    static constexpr int kLoggedIn = 2091;
    static constexpr int kLoggedOut = 2092;
    static constexpr int kPaused = 2093;
    static constexpr int kDoNotDisturb = 2094;
    static constexpr int kFlagged = 2095;
    static constexpr int kWorking = 2096;

    /// The picture of a resource id at `size` pixels; a null image for an id without a picture.
    static QImage Image(int resourceId, int size);
    /// The picture in the sizes trays ask for; a null icon for an id without a picture.
    static QIcon Icon(int resourceId);
};
