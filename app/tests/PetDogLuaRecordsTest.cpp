/*
 * Checks the Lua bindings of the pet and user records: each named property must read and write the
 * bytes at a given offset and width of the C++ record, userId is read-only, and both records can
 * be built from script. It also checks that update_dog sees and changes a record and that only
 * Lua-defined functions count as script functions. Each test runs in a fresh interpreter with the
 * standard libraries, luabind and the records registered.
 */
#include "app/net/NetScriptCalls.h"
#include "app/net/PetRecordBindings.h"
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetUser.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

extern "C"
{
#include <lualib.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
/// A fresh interpreter with the records bound.
class PetDogLuaRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luabind::open(L);
        // A failed registration ends the test before its body runs.
        ASSERT_EQ(RegisterPetRecords(L), 0);
    }
    void TearDown() override { lua_close(L); }

    bool Run(const std::string& chunk) { return luaL_dostring(L, chunk.c_str()) == 0; }
    double Number(const std::string& expression)
    {
        EXPECT_TRUE(Run("result = " + expression));
        lua_getglobal(L, "result");
        // lua_tonumber yields 0 for a value that is not a number; the pop restores the stack.
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
};

struct Field
{
    const char* name;
    std::size_t offset;
    std::size_t width;
};

/// Writes through the script view, checks the bytes at the offset; writes the bytes, reads them back.
template <class Record> void CheckFields(lua_State* L, const Field* begin, const Field* end)
{
    for (const Field* f = begin; f != end; ++f)
    {
        SCOPED_TRACE(f->name);
        Record record;
        // Binds a pointer to this record, so script writes land in it.
        luabind::globals(L)["rec"] = &record;
        // A test value sized to the field: 0xA5 for one byte, 0x12345678 for four, otherwise
        // 0x0001020304050607, which at about 2.8e14 is below 2^53 and so exact as a Lua number.
        const unsigned long long value = f->width == 1 ? 0xA5 : f->width == 4 ? 0x12345678 : 0x0001020304050607ull;
        ASSERT_EQ(luaL_dostring(L, ("rec." + std::string(f->name) + " = " + std::to_string(value)).c_str()), 0)
            << lua_tostring(L, -1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        unsigned long long stored = 0;
        // Bytes are gathered least significant first, so a four-byte field must hold 78 56 34 12
        // from its offset.
        for (std::size_t i = 0; i < f->width; ++i)
            stored |= static_cast<unsigned long long>(bytes[f->offset + i]) << (8 * i);
        EXPECT_EQ(stored, value);
        // Six bytes at most, so that the value stays exact in a Lua number.
        const std::size_t filled = std::min<std::size_t>(f->width, 6);
        std::memset(reinterpret_cast<unsigned char*>(&record) + f->offset, 0, f->width);
        // The field is cleared, then its first min(width, 6) bytes are set to 0x11; as all bytes
        // are equal, their order does not matter: width 8 reads back as 0x111111111111, width 1 as
        // 0x11.
        std::memset(reinterpret_cast<unsigned char*>(&record) + f->offset, 0x11, filled);
        ASSERT_EQ(luaL_dostring(L, ("result = rec." + std::string(f->name)).c_str()), 0);
        lua_getglobal(L, "result");
        unsigned long long expected = 0;
        for (std::size_t i = 0; i < filled; ++i)
            expected = (expected << 8) | 0x11;
        EXPECT_EQ(static_cast<unsigned long long>(lua_tonumber(L, -1)), expected);
        lua_pop(L, 1);
    }
}
} // namespace

TEST_F(PetDogLuaRecordsTest, EveryPetDogPropertyReadsAndWritesItsOffset)
{
    static const Field fields[] = {
        {"id", 0, 8},           {"gender", 528, 1},          {"birthday", 536, 8},   {"dogType", 544, 1},
        {"level", 580, 4},      {"attendTimeToday", 584, 4}, {"attendTime", 588, 4}, {"sHungry2", 592, 1},
        {"sHungry3", 593, 1},   {"sThirsty2", 594, 1},       {"sThirsty3", 595, 1},  {"sClean2", 596, 1},
        {"sClean3", 597, 1},    {"sMood0", 598, 1},          {"sMood2", 599, 1},     {"sMood3", 600, 1},
        {"sBigshit", 601, 1},   {"sSmallshit", 602, 1},      {"sHealth", 603, 1},    {"sFamiliar0", 604, 1},
        {"sFamiliar1", 605, 1}, {"sFamiliar3", 606, 1},      {"sSleep", 607, 1},     {"sEnergy2", 608, 1},
        {"sEnergy3", 609, 1},   {"sFree", 610, 1},           {"color", 611, 1},      {"nature", 612, 1},
    };
    CheckFields<PetDog>(L, std::begin(fields), std::end(fields));
}

TEST_F(PetDogLuaRecordsTest, EveryPetUserPropertyReadsAndWritesItsOffset)
{
    static const Field fields[] = {{"id", 0, 8}, {"gender", 201, 1}, {"state", 202, 1}};
    CheckFields<PetUser>(L, std::begin(fields), std::end(fields));
}

TEST_F(PetDogLuaRecordsTest, UserIdIsReadOnlyAndRecordsAreConstructible)
{
    PetDog dog;
    dog.userId = 42;
    luabind::globals(L)["rec"] = &dog;
    EXPECT_EQ(Number("rec.userId"), 42);
    // The write raises a Lua error, so Run is false and the record keeps 42.
    EXPECT_FALSE(Run("rec.userId = 7"));
    EXPECT_EQ(dog.userId, 42);
    EXPECT_TRUE(Run("u = PetUser() u.id = 5 d = PetDog() d.level = 3"));
    // 5 + 3 from the two records made in script.
    EXPECT_EQ(Number("u.id + d.level"), 8);
    EXPECT_EQ(RegisterPetRecords(nullptr), static_cast<int>(0x80000001u));
}

TEST_F(PetDogLuaRecordsTest, UpdateDogSeesTheRecordAndItsWritesStay)
{
    ASSERT_TRUE(Run("function update_dog(dog, rec) seenPet = dog seenLevel = rec.level rec.color = 7 end"));
    PetDog dog;
    dog.level = 12;
    std::string error;
    // The pet object 99 and the record are passed to the script's update_dog.
    EXPECT_TRUE(NetScriptCalls::CallUpdateDog(L, luabind::object(L, 99), &dog, error)) << error;
    EXPECT_EQ(Number("seenLevel"), 12);
    EXPECT_EQ(Number("seenPet"), 99);
    EXPECT_EQ(dog.color, 7) << "the coat byte changes in the cached record";

    const int top = lua_gettop(L);
    ASSERT_TRUE(Run("function update_dog(dog, rec) error('boom') end"));
    EXPECT_FALSE(NetScriptCalls::CallUpdateDog(L, luabind::object(L, 99), &dog, error));
    EXPECT_NE(error.find("boom"), std::string::npos) << error;
    // A failed call leaves the stack height as it found it.
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(PetDogLuaRecordsTest, OnlyFunctionsWrittenInLuaCountAsScriptFunctions)
{
    ASSERT_TRUE(Run("function event_bark(dog) end notAFunction = 3"));
    const std::pair<const char*, bool> cases[] = {
        {"event_bark", true}, {"print", false},      {"load", false},    {"dofile", false},
        {"os", false},        {"os.execute", false}, {"io.open", false}, {"notAFunction", false},
        {"missing", false},   {"", false},           {"1x", false},
    };
    // Built-in functions, library tables and their members, non-function globals, and unknown,
    // empty and malformed names are all false; only event_bark, defined by the chunk, is true.
    for (const auto& c : cases)
        EXPECT_EQ(NetScriptCalls::IsScriptDefinedFunction(L, c.first), c.second) << c.first;
}
