#include "app/entry/RunApplication.h"

#include "app/CMessageSystem.h"

#include <cstdio>

int RunApplication(const std::string& /*arguments*/)
{
    // The pet's window and scene are not part of this build yet: start-up ends after the settings.
    std::fprintf(stderr, "Hearthling: settings loaded; the pet window is not available in this build.\n");
    return 0;
}
