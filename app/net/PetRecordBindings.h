#pragma once
struct lua_State;

/// Registers the script classes "PetUser" and "PetDog": 0, or 0x80000001 without an interpreter.
int RegisterPetRecords(lua_State* L);
