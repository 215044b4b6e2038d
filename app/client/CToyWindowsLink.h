#pragma once
#include "physics/toys/IToyWindows.h"

/// Where the pet window and the screen are, for the toys. The toy console, the toy cover and the settings
/// dialog's size locks come with their windows; until then they do nothing.
class CToyWindowsLink : public IToyWindows
{
public:
    int PetWindowX() const override;
    int PetWindowY() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    int TaskbarTop() const override;
};
