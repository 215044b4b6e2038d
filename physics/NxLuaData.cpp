#include "physics/NxLuaData.h"

#include "behaviour/scriptLoader.h"

#include <loki/Singleton.h>

#include <cstdlib>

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
