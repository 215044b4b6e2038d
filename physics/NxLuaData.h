#pragma once
#include "physics/layer/PxMath.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// The current toy's parameter table: the Lua global table named after the toy, read as key -> list of
/// strings, with getters that turn entries into numbers and vectors.
class NxLuaData
{
public:
    using Entries = std::vector<std::vector<std::vector<std::string>>>;
    /// Reads a global table as [[key], [values...]] entries; false when it is no table.
    using TableReader = std::function<bool(const std::string& name, Entries& out)>;

    /// Reads through the client's script host.
    NxLuaData();
    explicit NxLuaData(TableReader reader) : reader_(std::move(reader)) {}

    /// The program-wide table (created on first use).
    static NxLuaData& Instance();

    /// Empties the map and reads the table; when a key occurs twice the first entry stays.
    void Load(const std::string& name);
    std::vector<std::string> Find(const std::string& key) const;
    /// The first string as a number; 0 when absent or not a number.
    float GetReal(const std::string& key) const;
    /// The first three strings as numbers; (0, 0, 0) when fewer than three.
    Real3 GetVector3(const std::string& key) const;
    bool Has(const std::string& key) const { return map_.count(key) != 0; }
    std::size_t Size() const { return map_.size(); }

private:
    TableReader reader_;
    std::map<std::string, std::vector<std::string>> map_;
};
