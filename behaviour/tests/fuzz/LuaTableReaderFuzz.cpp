// The bytes build the global table a behaviour script leaves for the client: nested tables with holes,
// any kind of key and value, tables that hold themselves, negative and fractional indices, texts with
// zero bytes. Every reader must read it without touching anything outside the Lua stack it was given.
#include "behaviour/LuaTableReader.h"
#include "bus/CMessageSystem.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kMaxDepth = 4;

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
    const char* Take(std::size_t& n)
    {
        n = std::min<std::size_t>(n, size_ - pos_);
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        pos_ += n;
        return p;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void PushValue(lua_State* L, Input& in, int depth, int root);

/// Fills the table on top of the stack with entries until the input says stop.
void FillTable(lua_State* L, Input& in, int depth, int root)
{
    const int table = lua_gettop(L);
    while (!in.Empty())
    {
        const std::uint8_t op = in.Byte();
        if (op == 0)
            return;
        if (op & 1)
        {
            PushValue(L, in, depth + 1, root);
            lua_rawseti(L, table, static_cast<int>(lua_rawlen(L, table)) + 1 + (op >> 6));
        }
        else
        {
            PushValue(L, in, depth + 1, root);
            if (lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != lua_tonumber(L, -1)))
            {
                lua_pop(L, 1);
                continue;
            }
            PushValue(L, in, depth + 1, root);
            lua_rawset(L, table);
        }
    }
}

void PushValue(lua_State* L, Input& in, int depth, int root)
{
    switch (in.Byte() % 8)
    {
    case 0:
        lua_pushnil(L);
        return;
    case 1:
    {
        std::size_t n = in.Byte();
        const char* text = in.Take(n);
        lua_pushlstring(L, text, n);
        return;
    }
    case 2:
        lua_pushinteger(L, static_cast<std::int8_t>(in.Byte()));
        return;
    case 3:
    {
        double v = 0;
        std::size_t n = sizeof v;
        const char* bytes = in.Take(n);
        std::memcpy(&v, bytes, n);
        lua_pushnumber(L, v);
        return;
    }
    case 4:
        lua_pushboolean(L, in.Byte() & 1);
        return;
    case 5:
        if (depth < kMaxDepth)
        {
            lua_newtable(L);
            FillTable(L, in, depth, root);
            return;
        }
        lua_pushvalue(L, root);
        return;
    case 6:
        lua_pushvalue(L, root);
        return;
    default:
        lua_pushcfunction(L, [](lua_State*) { return 0; });
        return;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static lua_State* L = luaL_newstate();
    Input in(data, size);
    lua_settop(L, 0);
    lua_newtable(L);
    const int root = lua_gettop(L);
    FillTable(L, in, 0, root);
    // The first byte decides whether the global is the table or a value of another kind.
    if (size > 0 && data[0] == 0xFF)
        lua_pushinteger(L, 7);
    else
        lua_pushvalue(L, root);
    lua_setglobal(L, "t");
    lua_settop(L, 0);

    LuaTableReader reader(L);
    ScriptStrings list;
    ScriptStrings2D rows;
    ScriptStrings3D cube;
    ScriptStrings3D pairs;
    reader.ReadList("t", list);
    reader.ReadList2D("t", rows);
    reader.ReadList3D("t", cube);
    reader.ReadPairs("t", pairs);
    reader.ReadList("missing", list);
    if (lua_gettop(L) != 0)
        std::abort();
    ParamList params;
    while (CMessageSystem::Instance().QueueLength() > 0)
        CMessageSystem::Instance().PopFront(params);
    lua_pushnil(L);
    lua_setglobal(L, "t");
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
