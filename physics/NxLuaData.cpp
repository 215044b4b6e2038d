#include "physics/NxLuaData.h"

#include "behaviour/scriptLoader.h"

#include <loki/Singleton.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
/// The whole string (spaces aside) as a finite number.
bool ParseNumber(const std::string& text, float& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value))
        return false;
    out = static_cast<float>(value);
    return std::isfinite(out);
}

bool Sane(const std::string& text, const NxLuaData::Rule& rule, float& out)
{
    return ParseNumber(text, out) && out >= rule.low && out <= rule.high;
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
    map_.clear();
    name_ = name;
    Entries entries;
    if (!reader_ || !reader_(name, entries))
        return;
    for (const auto& entry : entries)
    {
        if (entry.empty() || entry[0].empty())
            continue;
        const std::vector<std::string> values = entry.size() > 1 ? entry[1] : std::vector<std::string>();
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
    return values.empty() ? 0.0f : static_cast<float>(std::atof(values[0].c_str()));
}

Real3 NxLuaData::GetVector3(const std::string& key) const
{
    const std::vector<std::string> v = Find(key);
    if (v.size() < 3)
        return Real3();
    return Real3(static_cast<float>(std::atof(v[0].c_str())), static_cast<float>(std::atof(v[1].c_str())),
                 static_cast<float>(std::atof(v[2].c_str())));
}

const std::vector<NxLuaData::Rule>& NxLuaData::Rules()
{
    // Wide enough for every table that plays sensibly; the fallbacks are middling values any toy plays with.
    static const std::vector<Rule> rules = {
        {"Type", 1, 0, 4, {0, 0, 0}},
        {"Gravity", 3, -100, 100, {0, -9.8f, 0}},
        {"StaticFriction", 1, 0, 100, {0.5f, 0, 0}},
        {"DynamicFriction", 1, 0, 100, {0.5f, 0, 0}},
        {"Restitution", 1, 0, 1, {0.5f, 0, 0}},
        {"BallMass", 1, 0.001f, 1000, {5, 0, 0}},
        {"BallScale", 1, 0.001f, 100, {1, 0, 0}},
        {"BallZRotate", 3, -100, 100, {0, 0, 0}},
        {"BallForce", 1, 0, 100000, {200, 0, 0}},
        {"BallResetPos", 3, -50, 50, {0.6f, -0.4f, -0.9f}},
        {"ResetDir", 3, -1000, 1000, {0, -1, 0}},
        {"minLinearVelocity", 3, -1000, 1000, {-2, 0, -2}},
        {"minAngularVelocity", 3, -1000, 1000, {0, 0, 0}},
        {"maxLinearVelocity", 3, -1000, 1000, {-30, 12, 12}},
        {"maxAngularVelocity", 3, -1000, 1000, {2, 2, 2}},
        {"FloorPos", 1, -20, 20, {-0.9f, 0, 0}},
        {"ShapeSize", 3, 0.001f, 100, {1, 1, 1}},
        {"TimeScale", 1, 0.01f, 100, {1.1f, 0, 0}},
    };
    return rules;
}

const NxLuaData::Rule* NxLuaData::RuleOf(const std::string& key) const
{
    for (const Rule& rule : Rules())
        if (key == rule.key)
            return &rule;
    return nullptr;
}

std::string NxLuaData::Refusal(const Rule& rule, const std::vector<std::string>& values) const
{
    std::ostringstream text;
    text << name_ << "." << rule.key << " = ";
    for (std::size_t i = 0; i < values.size(); ++i)
        text << (i ? ", " : "") << values[i];
    text << " refused: not a number from " << rule.low << " to " << rule.high << "; the toy plays with ";
    if (rule.numbers == 3)
        text << rule.fallback.x << ", " << rule.fallback.y << ", " << rule.fallback.z;
    else
        text << rule.fallback.x;
    return text.str();
}

float NxLuaData::GetSaneReal(const std::string& key, std::string& refusal) const
{
    refusal.clear();
    const Rule* rule = RuleOf(key);
    const std::vector<std::string> values = Find(key);
    if (!rule || values.empty())
        return GetReal(key);
    float value = 0.0f;
    if (Sane(values[0], *rule, value))
        return value;
    refusal = Refusal(*rule, {values[0]});
    return rule->fallback.x;
}

Real3 NxLuaData::GetSaneVector3(const std::string& key, std::string& refusal) const
{
    refusal.clear();
    const Rule* rule = RuleOf(key);
    const std::vector<std::string> values = Find(key);
    if (!rule || values.size() < 3)
        return GetVector3(key);
    float v[3];
    for (int i = 0; i < 3; ++i)
        if (!Sane(values[i], *rule, v[i]))
        {
            refusal = Refusal(*rule, {values[0], values[1], values[2]});
            return rule->fallback;
        }
    return Real3(v[0], v[1], v[2]);
}
