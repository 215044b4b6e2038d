#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

using ScriptStrings = std::vector<std::string>;
using ScriptStrings2D = std::vector<ScriptStrings>;
using ScriptStrings3D = std::vector<ScriptStrings2D>;

/// Reads global script tables into plain lists of strings. Outputs are appended to, never cleared.
/// A global that is not a table posts message 29 naming the reader and reads nothing. So does a table
/// whose read would visit more than kMaxEntries entries (a table that holds itself many times grows
/// cubically in ReadList3D); the output is then left as it was. The Lua stack is left as it was found
/// in every case.
class LuaTableReader
{
public:
    static constexpr std::size_t kMaxEntries = std::size_t{1} << 17;

    explicit LuaTableReader(lua_State* L) : L_(L) {}

    /// t[1..#t] as strings; nils and values other than strings and numbers are skipped.
    bool ReadList(const std::string& global, ScriptStrings& out) const;
    /// t[1..#t]: a table becomes a list of strings, a string or number a list holding its text.
    bool ReadList2D(const std::string& global, ScriptStrings2D& out) const;
    /// t[1..#t]: a table is read as ReadList2D reads its global, a string or number becomes [[text]].
    bool ReadList3D(const std::string& global, ScriptStrings3D& out) const;
    /// Every key/value pair in traversal order as the entry [[key text], value as list of strings].
    bool ReadPairs(const std::string& global, ScriptStrings3D& out) const;

private:
    /// Pushes the global; when it is not a table, pops it again and posts the reader's warning.
    bool PushTable(const std::string& global, const char* reader) const;
    /// Counts one visited entry; false once the read has visited more than kMaxEntries.
    bool Visit() const;
    /// Pops the table; when the read ran out of entries, cuts out back to its size before the read
    /// and posts the reader's warning.
    template <typename List> bool Finish(List& out, std::size_t sizeBefore, const char* reader) const;
    void ReadStringsAt(int index, ScriptStrings& out) const;
    void ReadRowsAt(int index, ScriptStrings2D& out) const;

    lua_State* L_;
    mutable std::size_t entriesLeft_ = 0;
    mutable bool exhausted_ = false;
};
