/*
 * Holds a toy's parameter table as a map from key to strings and reads numbers and vectors from
 * it. Load fills the map through the reader, which by default is the script loader's GetTable.
 * GetReal and GetVector3 parse strings with atof, and the Sane getters then check the value
 * against the key's Rule. A refused value is replaced by the rule's fallback, and Refusal builds a
 * message from the raw strings. Load must run first, because the getters and the message use the
 * map and the name it leaves behind.
 */
#include "physics/NxLuaData.h"

#include "behaviour/scriptLoader.h"

#include <loki/Singleton.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
/// Why a number breaks its rule; null when it does not.
const char* Fault(float value, const NxLuaData::Rule& rule)
{
    // Catches NaN and both infinities, which atof can produce from texts such as "inf" or "nan".
    if (!std::isfinite(value))
        return "not a finite number";
    // Only rules marked positive refuse zero and negative values, so Gravity (0, 0, 0) passes
    // while a BallScale of 0 does not.
    if (rule.positive && !(value > 0.0f))
        return "not above 0";
    return nullptr;
}
} // namespace

NxLuaData::NxLuaData()
    : reader_([](const std::string& name, Entries& out) { return scriptLoader::Instance().GetTable(name, out); })
{
}

NxLuaData& NxLuaData::Instance()
{
    return Loki::SingletonHolder<NxLuaData>::Instance();
}

void NxLuaData::Load(const std::string& name)
{
    // The map is emptied and the name taken before the read. If the read fails, the map stays
    // empty: GetReal then gives 0, which a positive rule refuses and turns into its fallback.
    map_.clear();
    name_ = name;
    Entries entries;
    if (!reader_ || !reader_(name, entries))
        return;
    for (const auto& entry : entries)
    {
        // Entries with no key cell are skipped, and only the first string of the key cell is used
        // as the key.
        if (entry.empty() || entry[0].empty())
            continue;
        // A key with no value cell maps to an empty list, so Has is true for it while GetReal
        // gives 0.
        const std::vector<std::string> values = entry.size() > 1 ? entry[1] : std::vector<std::string>();
        // emplace does not replace an existing key, which is why the first of two duplicate keys
        // wins.
        map_.emplace(entry[0][0], values);
    }
}

std::vector<std::string> NxLuaData::Find(const std::string& key) const
{
    auto it = map_.find(key);
    return it == map_.end() ? std::vector<std::string>() : it->second;
}

float NxLuaData::GetReal(const std::string& key) const
{
    const std::vector<std::string> values = Find(key);
    // atof reads the leading number and ignores the rest: "2.5abc" gives 2.5, and "abc" gives 0.
    return values.empty() ? 0.0f : static_cast<float>(std::atof(values[0].c_str()));
}

Real3 NxLuaData::GetVector3(const std::string& key) const
{
    const std::vector<std::string> v = Find(key);
    // If fewer than three strings are present, all three parts come back as zero, even the ones
    // that were present. Strings past the third are ignored.
    if (v.size() < 3)
        return Real3();
    return Real3(static_cast<float>(std::atof(v[0].c_str())), static_cast<float>(std::atof(v[1].c_str())),
                 static_cast<float>(std::atof(v[2].c_str())));
}

const std::vector<NxLuaData::Rule>& NxLuaData::Rules()
{
    // What is not finite ends the client in the engine, as does a node scaled to nothing or a box without
    // edges; every other number is the table's to choose. The fallbacks are middling values any toy plays with.
    static const std::vector<Rule> rules = {
        {"Type", 1, false, {0, 0, 0}},
        {"Gravity", 3, false, {0, -9.8f, 0}},
        {"StaticFriction", 1, false, {0.5f, 0, 0}},
        {"DynamicFriction", 1, false, {0.5f, 0, 0}},
        {"Restitution", 1, false, {0.5f, 0, 0}},
        {"BallMass", 1, false, {5, 0, 0}},
        {"BallScale", 1, true, {1, 0, 0}},
        {"BallZRotate", 3, false, {0, 0, 0}},
        {"BallForce", 1, false, {200, 0, 0}},
        {"BallResetPos", 3, false, {0.6f, -0.4f, -0.9f}},
        {"ResetDir", 3, false, {0, -1, 0}},
        {"minLinearVelocity", 3, false, {-2, 0, -2}},
        {"minAngularVelocity", 3, false, {0, 0, 0}},
        {"maxLinearVelocity", 3, false, {-30, 12, 12}},
        {"maxAngularVelocity", 3, false, {2, 2, 2}},
        {"FloorPos", 1, false, {-0.9f, 0, 0}},
        {"ShapeSize", 3, true, {1, 1, 1}},
        {"TimeScale", 1, true, {1.1f, 0, 0}},
    };
    // The static is built once and lives for the whole program, so RuleOf can hand out pointers
    // into it.
    return rules;
}

const NxLuaData::Rule* NxLuaData::RuleOf(const std::string& key) const
{
    // The match is exact and case-sensitive, so "ballmass" has no rule and is never checked.
    for (const Rule& rule : Rules())
        if (key == rule.key)
            return &rule;
    return nullptr;
}

std::string NxLuaData::Refusal(const Rule& rule, const char* reason) const
{
    // The values as the table gives them, so that the line names what the content's author wrote.
    const std::vector<std::string> values = Find(rule.key);
    std::ostringstream text;
    // Example: table "ball" with BallScale = 0 gives "ball.BallScale = 0 refused: not above 0; the
    // toy plays with 1".
    text << name_ << "." << rule.key << " = ";
    for (std::size_t i = 0; i < values.size(); ++i)
        text << (i ? ", " : "") << values[i];
    if (values.empty())
        text << "nil";
    text << " refused: " << reason << "; the toy plays with ";
    if (rule.numbers == 3)
        text << rule.fallback.x << ", " << rule.fallback.y << ", " << rule.fallback.z;
    else
        text << rule.fallback.x;
    return text.str();
}

float NxLuaData::GetSaneReal(const std::string& key, std::string& refusal) const
{
    // Cleared first so that an accepted value leaves the refusal empty.
    refusal.clear();
    const float value = GetReal(key);
    const Rule* rule = RuleOf(key);
    if (!rule)
        return value;
    if (const char* fault = Fault(value, *rule))
    {
        refusal = Refusal(*rule, fault);
        // A single number falls back to the x part of the rule's fallback.
        return rule->fallback.x;
    }
    return value;
}

Real3 NxLuaData::GetSaneVector3(const std::string& key, std::string& refusal) const
{
    refusal.clear();
    const Real3 value = GetVector3(key);
    const Rule* rule = RuleOf(key);
    if (!rule)
        return value;
    // One bad component refuses the whole vector. ShapeSize "1, 0, 2" fails at y and returns (1,
    // 1, 1); an absent ShapeSize reads as zeros and is refused the same way.
    for (float number : {value.x, value.y, value.z})
        if (const char* fault = Fault(number, *rule))
        {
            refusal = Refusal(*rule, fault);
            return rule->fallback;
        }
    return value;
}
