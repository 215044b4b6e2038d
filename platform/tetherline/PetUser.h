#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

/// The user record exchanged with the network library; the library fills it at login.
struct PetUser
{
    std::int64_t id = 0;           ///< greater than 0 while logged in; -10 while a re-login is pending
    char name[32] = {};            ///< zero-terminated user name
    char passwordDigest[161] = {}; ///< the 32-character digest the login used, zero-terminated
    std::uint8_t gender = 0;
    std::uint8_t state = 0;
    std::uint8_t reserved[5] = {};
};

static_assert(sizeof(PetUser) == 208, "PetUser is a fixed 208-byte record");
static_assert(std::is_standard_layout<PetUser>::value && std::is_trivially_copyable<PetUser>::value,
              "PetUser is copied as bytes");
static_assert(offsetof(PetUser, id) == 0 && offsetof(PetUser, name) == 8 && offsetof(PetUser, passwordDigest) == 40 &&
                  offsetof(PetUser, gender) == 201 && offsetof(PetUser, state) == 202,
              "PetUser field offsets");
