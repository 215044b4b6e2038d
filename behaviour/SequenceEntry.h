#pragma once
#include <OgreVector.h>
#include <luabind/object.hpp>

#include <string>

/// Reads and writes one sequence entry, a plain script table keyed "state", "dogRotate", "dogMove",
/// "screen", "camMove", "script" and "sound". Every accessor tolerates values of the wrong type.
class SequenceEntry
{
public:
    explicit SequenceEntry(luabind::object entry) : entry_(std::move(entry)) {}

    bool IsTable() const { return IsTable(entry_); }
    /// The entry's table under the key; a nil object when the entry or that value is no table.
    luabind::object Table(const char* key) const;
    /// True when the entry is a table with a "state" table whose "name" is text.
    bool StateName(std::string& name) const;
    const luabind::object& Object() const { return entry_; }

    static bool IsTable(const luabind::object& value);
    static bool GetNumber(const luabind::object& table, const char* key, float& out);
    static bool GetText(const luabind::object& table, const char* key, std::string& out);
    static bool GetVector3(const luabind::object& table, const char* key, Ogre::Vector3& out);
    static bool GetVector2(const luabind::object& table, const char* key, Ogre::Vector2& out);
    static void SetNumber(const luabind::object& table, const char* key, float value);
    /// Removes the key (sets it to nil) from the entry.
    void Remove(const char* key) const;
    static void Remove(const luabind::object& table, const char* key);

private:
    luabind::object entry_;
};
