/*
 * Maps case numbers to state names and back through one name array built from the state list,
 * where case n sits at index n − 1.
 */
#include "behaviour/DogStateNames.h"

namespace
{
#define HL_DOG_STATE_NAME(number, name) #name,
const char* const kNames[kDogStateCount] = {HL_DOG_STATES(HL_DOG_STATE_NAME)};
#undef HL_DOG_STATE_NAME
} // namespace

std::string DogStateName(int caseNumber)
{
    if (caseNumber < 1 || caseNumber > kDogStateCount)
        return std::string();
    return kNames[caseNumber - 1];
}

int FindDogStateCase(const std::string& name)
{
    for (int i = 0; i < kDogStateCount; ++i)
    {
        // A linear search, so "c_Stand" matches kNames[13] and yields case 14.
        if (name == kNames[i])
            return i + 1;
    }
    return 0;
}
