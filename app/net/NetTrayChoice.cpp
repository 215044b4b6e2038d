/*
 * Picks the tray icons from the connection state, the settings and the pet's two status flags.
 */
#include "app/net/NetTrayChoice.h"

std::vector<int> NetTrayChoice::Choose(const Inputs& in, const PetDog& pet)
{
    if (in.connectionState == 3 || in.connectionState == 5)
        return {kLoggedOut, kLoggedIn};
    std::vector<int> icons;
    // Each later check replaces the list, so do-not-disturb beats pause and pause beats working;
    // the icon flag then appends, e.g. working plus flag gives working, logged in, flagged.
    if (pet.StatusFlag(PetDog::kWorkingFlag) == '1')
        icons = {kWorking};
    if (in.pauseGrowth)
        icons = {kPaused};
    if (in.doNotDisturb != 0)
        icons = {kDoNotDisturb};
    if (pet.StatusFlag(PetDog::kIconFlag) == '1')
        icons.insert(icons.end(), {kLoggedIn, kFlagged});
    if (icons.empty())
        icons = {in.loggedIn ? kLoggedIn : kLoggedOut};
    return icons;
}
