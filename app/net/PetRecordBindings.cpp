/*
 * Exposes the user and pet records to the scripts as classes "PetUser" and "PetDog". Their fields
 * can be read and written by name from Lua, and scripts can build records with the default
 * constructors. The pet's owner id is read-only to scripts; every other listed field is
 * read-write.
 */
#include "app/net/PetRecordBindings.h"

#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetUser.h"

#include <luabind/luabind.hpp>

// Must run once per interpreter before any script touches the records, since the classes only
// exist in the interpreter after this registration.
int RegisterPetRecords(lua_State* L)
{
    // The unsigned constant is cast, so the caller sees a negative int rather than 0; any nonzero
    // result means nothing was registered.
    if (L == nullptr)
        return static_cast<int>(0x80000001u);
    // Both classes go into the global module in one registration. Each name given here is the one
    // scripts must use, so renaming an entry breaks every script reading that field, even though
    // the C++ member keeps its name.
    luabind::module(L)[luabind::class_<PetUser>("PetUser")
                           .def(luabind::constructor<>())
                           .def_readwrite("id", &PetUser::id)
                           .def_readwrite("gender", &PetUser::gender)
                           .def_readwrite("state", &PetUser::state),
                       luabind::class_<PetDog>("PetDog")
                           .def(luabind::constructor<>())
                           .def_readwrite("id", &PetDog::id)
                           .def_readonly("userId", &PetDog::userId)
                           .def_readwrite("gender", &PetDog::gender)
                           .def_readwrite("birthday", &PetDog::birthday)
                           .def_readwrite("dogType", &PetDog::dogType)
                           .def_readwrite("level", &PetDog::level)
                           .def_readwrite("attendTimeToday", &PetDog::attendTimeToday)
                           .def_readwrite("attendTime", &PetDog::attendTime)
                           .def_readwrite("sHungry2", &PetDog::sHungry2)
                           .def_readwrite("sHungry3", &PetDog::sHungry3)
                           .def_readwrite("sThirsty2", &PetDog::sThirsty2)
                           .def_readwrite("sThirsty3", &PetDog::sThirsty3)
                           .def_readwrite("sClean2", &PetDog::sClean2)
                           .def_readwrite("sClean3", &PetDog::sClean3)
                           .def_readwrite("sMood0", &PetDog::sMood0)
                           .def_readwrite("sMood2", &PetDog::sMood2)
                           .def_readwrite("sMood3", &PetDog::sMood3)
                           .def_readwrite("sBigshit", &PetDog::sBigshit)
                           .def_readwrite("sSmallshit", &PetDog::sSmallshit)
                           .def_readwrite("sHealth", &PetDog::sHealth)
                           .def_readwrite("sFamiliar0", &PetDog::sFamiliar0)
                           .def_readwrite("sFamiliar1", &PetDog::sFamiliar1)
                           .def_readwrite("sFamiliar3", &PetDog::sFamiliar3)
                           .def_readwrite("sSleep", &PetDog::sSleep)
                           .def_readwrite("sEnergy2", &PetDog::sEnergy2)
                           .def_readwrite("sEnergy3", &PetDog::sEnergy3)
                           .def_readwrite("sFree", &PetDog::sFree)
                           .def_readwrite("color", &PetDog::color)
                           .def_readwrite("nature", &PetDog::nature)];
    // Reached only when the registration above did not throw.
    return 0;
}
