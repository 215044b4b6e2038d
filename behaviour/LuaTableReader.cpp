/*
 * Copies global Lua tables into nested vectors of strings. Each public read pushes the global
 * through PushTable, which also refills the shared entry counter, and walks it with raw access so
 * no metamethods run. Visit counts each element seen, including those read by the helpers
 * ReadStringsAt and ReadRowsAt, which draw on the same count as their caller. Finish pops the
 * table and, when the count ran out, trims the output back to its size before the read. The
 * counter and its flag are mutable so that the const reads can update them.
 */
#include "behaviour/LuaTableReader.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <lua.hpp>

namespace
{
const char* const kWarningText = "读取 lua Table 错误！";

// Numbers count as text because lua_tostring converts them; booleans, tables and nil do not.
bool IsText(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

/// The text of a string or number at index, converted on a copy so a key in use is never changed.
std::string TextAt(lua_State* L, int index)
{
    lua_pushvalue(L, index);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}
} // namespace

bool LuaTableReader::PushTable(const std::string& global, const char* reader) const
{
    if (L_ == nullptr)
        return false;
    lua_getglobal(L_, global.c_str());
    if (lua_istable(L_, -1))
    {
        // Every public read starts from the full count; exhausted_ is cleared so a cut-short
        // earlier read cannot fail this one.
        entriesLeft_ = kMaxEntries;
        exhausted_ = false;
        return true;
    }
    lua_pop(L_, 1);
    CMessageSystem::Instance().Post(Msg::Warning, "%s%s", reader, kWarningText);
    return false;
}

bool LuaTableReader::Visit() const
{
    // The flag stays set for the rest of the read so Finish can tell a cut-short read from one
    // that ended normally.
    if (entriesLeft_ == 0)
    {
        exhausted_ = true;
        return false;
    }
    --entriesLeft_;
    return true;
}

template <typename List> bool LuaTableReader::Finish(List& out, std::size_t sizeBefore, const char* reader) const
{
    // The table pushed by PushTable is back on top here, because each loop pops everything it
    // pushed.
    lua_pop(L_, 1);
    if (!exhausted_)
        return true;
    // Only what this read appended is cut; entries already in out before it stay.
    out.resize(sizeBefore);
    CMessageSystem::Instance().Post(Msg::Warning, "%s%s", reader, kWarningText);
    return false;
}

void LuaTableReader::ReadStringsAt(int index, ScriptStrings& out) const
{
    // An absolute index keeps the table reachable once lua_rawgeti pushes elements over it, where
    // -1 would name the element.
    const int table = lua_absindex(L_, index);
    // lua_rawlen gives the border #t without calling __len; holes below it read as nil and are
    // skipped.
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, table));
    // The bound is tested first, so a loop that ends normally spends no count; an element that
    // would exceed kMaxEntries sets exhausted_ and stops every enclosing loop too.
    for (lua_Integer i = 1; i <= length && Visit(); ++i)
    {
        lua_rawgeti(L_, table, i);
        if (IsText(L_, -1))
            out.push_back(TextAt(L_, -1));
        lua_pop(L_, 1);
    }
}

void LuaTableReader::ReadRowsAt(int index, ScriptStrings2D& out) const
{
    const int table = lua_absindex(L_, index);
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, table));
    for (lua_Integer i = 1; i <= length && Visit(); ++i)
    {
        lua_rawgeti(L_, table, i);
        // Only one level of nesting is kept: a table inside a row is neither text nor read by
        // ReadStringsAt, so it is skipped.
        if (lua_istable(L_, -1))
        {
            ScriptStrings row;
            ReadStringsAt(-1, row);
            out.push_back(std::move(row));
        }
        else if (IsText(L_, -1))
        {
            out.push_back({TextAt(L_, -1)});
        }
        lua_pop(L_, 1);
    }
}

bool LuaTableReader::ReadList(const std::string& global, ScriptStrings& out) const
{
    const char* const reader = "类名：GraphAction 函数名：GetTable";
    if (!PushTable(global, reader))
        return false;
    const std::size_t sizeBefore = out.size();
    ReadStringsAt(-1, out);
    return Finish(out, sizeBefore, reader);
}

bool LuaTableReader::ReadList2D(const std::string& global, ScriptStrings2D& out) const
{
    const char* const reader = "类名：GraphAction 函数名：GetTable2D";
    if (!PushTable(global, reader))
        return false;
    const std::size_t sizeBefore = out.size();
    ReadRowsAt(-1, out);
    return Finish(out, sizeBefore, reader);
}

bool LuaTableReader::ReadList3D(const std::string& global, ScriptStrings3D& out) const
{
    const char* const reader = "类名：GraphAction 函数名：GetTable3D";
    if (!PushTable(global, reader))
        return false;
    const std::size_t sizeBefore = out.size();
    // The table pushed by PushTable sits at the top, so the stack height is its absolute index.
    const int table = lua_gettop(L_);
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, table));
    for (lua_Integer i = 1; i <= length && Visit(); ++i)
    {
        lua_rawgeti(L_, table, i);
        if (lua_istable(L_, -1))
        {
            ScriptStrings2D rows;
            ReadRowsAt(-1, rows);
            out.push_back(std::move(rows));
        }
        else if (IsText(L_, -1))
        {
            out.push_back({{TextAt(L_, -1)}});
        }
        lua_pop(L_, 1);
    }
    return Finish(out, sizeBefore, reader);
}

bool LuaTableReader::ReadPairs(const std::string& global, ScriptStrings3D& out) const
{
    const char* const reader = "类名：GraphAction 函数名：GetTable";
    if (!PushTable(global, reader))
        return false;
    const std::size_t sizeBefore = out.size();
    const int table = lua_gettop(L_);
    // A nil key makes lua_next start from the table's first pair.
    lua_pushnil(L_);
    while (lua_next(L_, table) != 0)
    {
        if (!Visit())
        {
            // lua_next has already pushed a key and a value here; both go so that only the table
            // is left for Finish.
            lua_pop(L_, 2);
            break;
        }
        ScriptStrings key;
        // A key that is not text, such as a table or boolean key, still yields an entry, with an
        // empty key list.
        if (IsText(L_, -2))
            key.push_back(TextAt(L_, -2));
        ScriptStrings value;
        if (lua_istable(L_, -1))
            ReadStringsAt(-1, value);
        else if (IsText(L_, -1))
            value.push_back(TextAt(L_, -1));
        out.push_back({std::move(key), std::move(value)});
        // Only the value is popped; the key stays on the stack for lua_next to find the following
        // pair.
        lua_pop(L_, 1);
    }
    return Finish(out, sizeBefore, reader);
}
