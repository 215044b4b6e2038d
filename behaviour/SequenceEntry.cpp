/*
 * Reads and writes the fields of sequence-entry tables, answering nil or false for any value of
 * the wrong type. Every read goes through Field, which yields a nil object for a non-table, so the
 * getters can be chained over missing sub-tables. Each getter writes its output only on success,
 * leaving the caller's default in place.
 */
#include "behaviour/SequenceEntry.h"

#include <luabind/luabind.hpp>

#include <cmath>

namespace
{
luabind::object Field(const luabind::object& table, const char* key)
{
    // A nil or non-table parent yields nil instead of being indexed.
    if (!SequenceEntry::IsTable(table))
        return luabind::object();
    return luabind::object(table[key]);
}
} // namespace

bool SequenceEntry::IsTable(const luabind::object& value)
{
    return value.is_valid() && luabind::type(value) == LUA_TTABLE;
}

luabind::object SequenceEntry::Table(const char* key) const
{
    luabind::object value = Field(entry_, key);
    // Only a table comes back; a number or string under the key reads as absent.
    return IsTable(value) ? value : luabind::object();
}

bool SequenceEntry::StateName(std::string& name) const
{
    return GetText(Table("state"), "name", name);
}

bool SequenceEntry::GetNumber(const luabind::object& table, const char* key, float& out)
{
    const luabind::object value = Field(table, key);
    if (!value.is_valid() || luabind::type(value) != LUA_TNUMBER)
        return false;
    // A script's sum may come to no number (0/0, math.huge - math.huge): it is no number to act on.
    const float number = luabind::object_cast<float>(value);
    if (!std::isfinite(number))
        return false;
    // out is written only here, so on any failure the caller's default stands.
    out = number;
    return true;
}

bool SequenceEntry::GetText(const luabind::object& table, const char* key, std::string& out)
{
    const luabind::object value = Field(table, key);
    if (!value.is_valid() || luabind::type(value) != LUA_TSTRING)
        return false;
    out = luabind::object_cast<std::string>(value);
    return true;
}

bool SequenceEntry::GetVector3(const luabind::object& table, const char* key, Ogre::Vector3& out)
{
    const luabind::object value = Field(table, key);
    if (!value.is_valid() || luabind::type(value) != LUA_TUSERDATA)
        return false;
    // The nothrow cast fails instead of throwing for userdata of another type, such as a Vector2
    // where a Vector3 is wanted.
    const boost::optional<Ogre::Vector3> vector = luabind::object_cast_nothrow<Ogre::Vector3>(value);
    if (!vector || !std::isfinite(vector->x) || !std::isfinite(vector->y) || !std::isfinite(vector->z))
        return false;
    out = *vector;
    return true;
}

bool SequenceEntry::GetVector2(const luabind::object& table, const char* key, Ogre::Vector2& out)
{
    const luabind::object value = Field(table, key);
    if (!value.is_valid() || luabind::type(value) != LUA_TUSERDATA)
        return false;
    const boost::optional<Ogre::Vector2> vector = luabind::object_cast_nothrow<Ogre::Vector2>(value);
    if (!vector || !std::isfinite(vector->x) || !std::isfinite(vector->y))
        return false;
    out = *vector;
    return true;
}

void SequenceEntry::SetNumber(const luabind::object& table, const char* key, float value)
{
    if (IsTable(table))
        table[key] = static_cast<double>(value);
}

void SequenceEntry::Remove(const char* key) const
{
    Remove(entry_, key);
}

void SequenceEntry::Remove(const luabind::object& table, const char* key)
{
    // Setting a key to nil deletes it from a Lua table, so later reads find it absent.
    if (IsTable(table))
        table[key] = luabind::nil;
}
