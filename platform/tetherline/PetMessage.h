#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

/// The message record: server messages delivered in lists, and texts the client sends.
struct PetMessage
{
    static constexpr std::uint8_t kGuideTask = 10;
    static constexpr std::uint8_t kGuideUrlEnded = 11;

    std::uint8_t reserved1[16] = {};
    std::uint8_t type = 0;
    char title[256] = {};  ///< zero-terminated; the text SendText sends
    char body[65536] = {}; ///< zero-terminated HTML, or the Lua text of a guide task
    std::uint8_t reserved2 = 0;
    std::int16_t displayTime = 0; ///< milliseconds the tip stays
    std::uint8_t reserved3[4] = {};
};

static_assert(sizeof(PetMessage) == 65816, "the message record is a fixed 65816-byte record");
static_assert(std::is_standard_layout<PetMessage>::value && std::is_trivially_copyable<PetMessage>::value,
              "PetMessage is copied as bytes");
static_assert(offsetof(PetMessage, type) == 16 && offsetof(PetMessage, title) == 17 &&
                  offsetof(PetMessage, body) == 273 && offsetof(PetMessage, displayTime) == 65810,
              "PetMessage field offsets");
