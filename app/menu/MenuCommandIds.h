#pragma once
#include "platform/PetWindowNames.h"

/// The command ids of the pet's menus and of the bring-back command, as WM_COMMAND carries them.
namespace MenuCmd
{
enum : unsigned
{
    MainMenu = 40029,
    Shop = 40030,
    Page1100 = 40031,
    Cleaning = 40032,
    Page1300 = 40033,
    Page1400 = 40034,
    Health = 40035,
    Walk = 40036,
    PauseGrowth = 40037,
    NormalGrowth = 40038,
    DisturbNormal = 40039,
    DoNotDisturb = 40040,
    DisturbAuto = 40041,
    Settings = 40042,
    Help = 40043,
    HomePage = 40044,
    Forum = 40045,
    About = 40046,
    Exit = 40047,
    Login = 40048,
    Register = 40049,
    Food = 40125,
    Drinks = 40126,
    BringBack = hl::PetWindow::kBringBackCommand,
};
} // namespace MenuCmd
