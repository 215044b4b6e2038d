#pragma once

#include <array>
#include <string>
#include <vector>

/// The emitter and affector types the editor knows, with the parameters it shows for each.
namespace ParticleTypeTables
{
/// The three dimension edits of an emitter type: which are enabled and the parameter each shows.
struct EmitterDimensions
{
    const char* type;
    std::array<const char*, 3> names; // null: edit disabled
};

/// Null for a type the editor does not know ("Point" knows no dimension but is known).
const EmitterDimensions* FindEmitter(const std::string& type);

constexpr int kAffectorRows = 9;
/// The row names of an affector type, in row order; null for an unknown type.
const std::vector<std::string>* FindAffector(const std::string& type);

/// False for an affector parameter that is a word or a name rather than numbers ("force_application", "image",
/// "keep_velocity").
bool HoldsNumbers(const std::string& parameter);

/// A parameter name as the second editor shows it: each word capitalised ("force_vector": "Force_Vector").
std::string Capitalised(const std::string& name);
} // namespace ParticleTypeTables
