#pragma once
#include "platform/tetherline/PetDog.h"

#include <vector>

/// Which notification-area icons show the connection and the pet's flags.
class NetTrayChoice
{
public:
    static constexpr int kLoggedIn = 2091;
    static constexpr int kLoggedOut = 2092;
    static constexpr int kPaused = 2093;
    static constexpr int kDoNotDisturb = 2094;
    static constexpr int kFlagged = 2095;
    static constexpr int kWorking = 2096;
    static constexpr int kIntervalMs = 1500;

    struct Inputs
    {
        int connectionState = 0;
        bool loggedIn = false;
        bool pauseGrowth = false;
        int doNotDisturb = 0;
    };

    /// The icons in showing order; more than one means they alternate every kIntervalMs.
    static std::vector<int> Choose(const Inputs& in, const PetDog& pet);
};
