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

    /// A number of a toy's table that the client checks, and the number a refused one gives way to.
    struct Rule
    {
        const char* key;
        int numbers;   ///< 1 for a number, 3 for a vector
        bool positive; ///< a size or a scale: zero or below is refused as well
        Real3 fallback;
    };
    /// The keys whose numbers are checked.
    static const std::vector<Rule>& Rules();
    /// As GetReal, but for a key of the rules a number that ends the client is refused: one that is not finite
    /// (0/0, 1/0) and, for a size or a scale, one that is not above zero. Then the key's fallback comes back
    /// and `refusal` names the table and key, and why (empty when nothing was refused). Every other number is
    /// taken as GetReal reads it.
    float GetSaneReal(const std::string& key, std::string& refusal) const;
    /// As GetVector3 (fewer than three numbers read as zeros), with each number checked as GetSaneReal does.
    Real3 GetSaneVector3(const std::string& key, std::string& refusal) const;
    /// The table loaded last.
    const std::string& GetName() const { return name_; }
    bool Has(const std::string& key) const { return map_.count(key) != 0; }
    std::size_t Size() const { return map_.size(); }

private:
    const Rule* RuleOf(const std::string& key) const;
    std::string Refusal(const Rule& rule, const char* reason) const;

    TableReader reader_;
    std::string name_;
    std::map<std::string, std::vector<std::string>> map_;
};
