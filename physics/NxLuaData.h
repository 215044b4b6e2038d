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

    /// What a number of a toy's table may be, and the number a refused one gives way to.
    struct Rule
    {
        const char* key;
        int numbers; ///< 1 for a number, 3 for a vector
        float low;
        float high;
        Real3 fallback;
    };
    /// The keys the physics world and the toys read, each with its sane range.
    static const std::vector<Rule>& Rules();
    /// As GetReal, but for a key of the rules a given value that is no number or lies outside the key's range
    /// is refused: the key's fallback comes back and `refusal` says which table and key, and why (empty
    /// when nothing was refused). The content comes from the server and a bad number ended the client.
    float GetSaneReal(const std::string& key, std::string& refusal) const;
    /// As GetVector3, checking each of the three numbers as GetSaneReal does.
    Real3 GetSaneVector3(const std::string& key, std::string& refusal) const;
    /// The table loaded last.
    const std::string& GetName() const { return name_; }
    bool Has(const std::string& key) const { return map_.count(key) != 0; }
    std::size_t Size() const { return map_.size(); }

private:
    const Rule* RuleOf(const std::string& key) const;
    std::string Refusal(const Rule& rule, const std::vector<std::string>& values) const;

    TableReader reader_;
    std::string name_;
    std::map<std::string, std::vector<std::string>> map_;
};
