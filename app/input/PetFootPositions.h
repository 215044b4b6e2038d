#pragma once

/// Where the pet's feet stand inside its window, relative to the window's top-left corner, and the height
/// from the window's top to the ground line the feet stand on.
struct PetFootPositions
{
    int leftFootX;
    int rightFootX;
    int footY;
    int height;

    /// The positions for a window-size preset (0, 1 or 2); another value is taken as the nearest preset.
    static PetFootPositions ForPreset(int preset);
};
