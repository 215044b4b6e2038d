#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

/// The pet status record exchanged with the network library. The status text carries one-character flags
/// counted from its end.
struct PetDog
{
    std::int64_t id = 0;
    std::int64_t userId = 0;
    char name[256] = {};
    char firstLine[256] = {}; ///< first line of the status window
    std::uint8_t gender = 0;
    std::uint8_t reserved1[7] = {};
    std::int64_t birthday = 0;
    std::uint8_t dogType = 0;
    char statusText[35] = {};
    std::int32_t level = 0;
    std::int32_t attendTimeToday = 0;
    std::int32_t attendTime = 0;
    std::uint8_t sHungry2 = 0;
    std::uint8_t sHungry3 = 0;
    std::uint8_t sThirsty2 = 0;
    std::uint8_t sThirsty3 = 0;
    std::uint8_t sClean2 = 0;
    std::uint8_t sClean3 = 0;
    std::uint8_t sMood0 = 0;
    std::uint8_t sMood2 = 0;
    std::uint8_t sMood3 = 0;
    std::uint8_t sBigshit = 0;
    std::uint8_t sSmallshit = 0;
    std::uint8_t sHealth = 0;
    std::uint8_t sFamiliar0 = 0;
    std::uint8_t sFamiliar1 = 0;
    std::uint8_t sFamiliar3 = 0;
    std::uint8_t sSleep = 0;
    std::uint8_t sEnergy2 = 0;
    std::uint8_t sEnergy3 = 0;
    std::uint8_t sFree = 0;
    std::uint8_t color = 0;
    std::uint8_t nature = 0;
    std::uint8_t padding[3] = {};

    /// Offsets from the end of the status text of its one-character flags.
    static constexpr std::size_t kWorkingFlag = 12;
    static constexpr std::size_t kIconFlag = 7;
    static constexpr std::size_t kDirtFlag = 3;

    /// Length of the status text, never reading past its span.
    std::size_t StatusLength() const { return strnlen(statusText, sizeof statusText); }
    /// The flag `fromEnd` characters before the end of the status text; 0 when the text is too short.
    char StatusFlag(std::size_t fromEnd) const
    {
        const std::size_t len = StatusLength();
        return len >= fromEnd ? statusText[len - fromEnd] : 0;
    }
    /// Writes the flag only when the text is long enough to hold it; false otherwise.
    bool SetStatusFlag(std::size_t fromEnd, char value)
    {
        const std::size_t len = StatusLength();
        if (len < fromEnd)
            return false;
        statusText[len - fromEnd] = value;
        return true;
    }
};

static_assert(sizeof(PetDog) == 616, "PetDog is a fixed 616-byte record");
static_assert(std::is_standard_layout<PetDog>::value && std::is_trivially_copyable<PetDog>::value,
              "PetDog is copied as bytes");
static_assert(offsetof(PetDog, userId) == 8 && offsetof(PetDog, name) == 16 && offsetof(PetDog, firstLine) == 272 &&
                  offsetof(PetDog, gender) == 528 && offsetof(PetDog, birthday) == 536 &&
                  offsetof(PetDog, dogType) == 544 && offsetof(PetDog, statusText) == 545 &&
                  offsetof(PetDog, level) == 580 && offsetof(PetDog, attendTimeToday) == 584 &&
                  offsetof(PetDog, attendTime) == 588 && offsetof(PetDog, sHungry2) == 592 &&
                  offsetof(PetDog, sFree) == 610 && offsetof(PetDog, color) == 611 && offsetof(PetDog, nature) == 612,
              "PetDog field offsets");
