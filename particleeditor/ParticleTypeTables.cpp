/*
 * Looks up the dimension names of an emitter type and the row names of an affector type, and also
 * marks which affector parameters hold numbers and capitalises names for display. Each lookup
 * returns a pointer into a function-local static table, so it stays valid for the program's life,
 * or null for an unknown type.
 */
#include "particleeditor/ParticleTypeTables.h"

#include <cctype>
#include <map>

namespace ParticleTypeTables
{
const EmitterDimensions* FindEmitter(const std::string& type)
{
    // A null name leaves that dimension edit disabled, so "Point" disables all three.
    static const EmitterDimensions kEmitters[] = {
        {"Point", {nullptr, nullptr, nullptr}},
        {"Box", {"width", "height", "depth"}},
        {"Ring", {"inner_width", "inner_height", nullptr}},
        {"Cylinder", {"width", "height", "depth"}},
        {"Ellipsoid", {"width", "height", "depth"}},
        // The engine names the hollow ellipsoid "HollowEllipsoid", without the blank.
        {"HollowEllipsoid", {"inner_width", "inner_height", "inner_depth"}},
    };
    // Matching is exact and case-sensitive.
    for (const EmitterDimensions& e : kEmitters)
        if (type == e.type)
            return &e;
    return nullptr;
}

const std::vector<std::string>* FindAffector(const std::string& type)
{
    // ColourFader2 fills all kAffectorRows rows; every other type uses fewer.
    static const std::map<std::string, std::vector<std::string>> kAffectors = {
        {"LinearForce", {"force_vector", "force_application"}},
        {"ColourFader", {"red", "green", "blue", "alpha"}},
        {"ColourFader2", {"red1", "green1", "blue1", "alpha1", "red2", "green2", "blue2", "alpha2", "state_change"}},
        {"Scaler", {"rate"}},
        {"Rotator",
         {"rotation_speed_range_start", "rotation_speed_range_end", "rotation_range_start", "rotation_range_end"}},
        {"ColourInterpolator", {"time0", "colour0", "time1", "colour1", "time2", "colour2"}},
        {"ColourImage", {"image"}},
        {"DeflectorPlane", {"plane_point", "plane_normal", "bounce"}},
        {"DirectionRandomiser", {"randomness", "scope", "keep_velocity"}},
    };
    auto row = kAffectors.find(type);
    return row == kAffectors.end() ? nullptr : &row->second;
}

bool HoldsNumbers(const std::string& parameter)
{
    return parameter != "force_application" && parameter != "image" && parameter != "keep_velocity";
}

std::string Capitalised(const std::string& name)
{
    std::string out = name;
    bool start = true;
    for (char& c : out)
    {
        // "force_vector" becomes "Force_Vector": the first character and each one after '_' are
        // uppercased, and the rest stay as they are.
        if (start)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == '_';
    }
    return out;
}
} // namespace ParticleTypeTables
