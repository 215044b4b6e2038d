#include "particleeditor/ParticleTypeTables.h"

#include <cctype>
#include <map>

namespace ParticleTypeTables
{
const EmitterDimensions* FindEmitter(const std::string& type)
{
    static const EmitterDimensions kEmitters[] = {
        {"Point", {nullptr, nullptr, nullptr}},
        {"Box", {"width", "height", "depth"}},
        {"Ring", {"inner_width", "inner_height", nullptr}},
        {"Cylinder", {"width", "height", "depth"}},
        {"Ellipsoid", {"width", "height", "depth"}},
        // The engine names the hollow ellipsoid "HollowEllipsoid", without the blank.
        {"HollowEllipsoid", {"inner_width", "inner_height", "inner_depth"}},
    };
    for (const EmitterDimensions& e : kEmitters)
        if (type == e.type)
            return &e;
    return nullptr;
}

const std::vector<std::string>* FindAffector(const std::string& type)
{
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

const ValueRange* FindAffectorRange(const std::string& parameter)
{
    // Wide enough for every value of the samples and the engine's defaults; what lies beyond makes particles
    // leave the screen at once or flicker, and a "nan" would be written into the script.
    constexpr ValueRange kForce{-1000.f, 1000.f};
    constexpr ValueRange kColourPerSecond{-100.f, 100.f};
    constexpr ValueRange kFraction{0.f, 1.f};
    constexpr ValueRange kDegreesPerSecond{-3600.f, 3600.f};
    constexpr ValueRange kDegrees{-360.f, 360.f};
    constexpr ValueRange kSeconds{0.f, 100000.f};
    constexpr ValueRange kDistance{-1000.f, 1000.f};
    static const std::map<std::string, ValueRange> kRanges = {
        {"force_vector", kForce},
        {"red", kColourPerSecond},
        {"green", kColourPerSecond},
        {"blue", kColourPerSecond},
        {"alpha", kColourPerSecond},
        {"red1", kColourPerSecond},
        {"green1", kColourPerSecond},
        {"blue1", kColourPerSecond},
        {"alpha1", kColourPerSecond},
        {"red2", kColourPerSecond},
        {"green2", kColourPerSecond},
        {"blue2", kColourPerSecond},
        {"alpha2", kColourPerSecond},
        {"state_change", kSeconds},
        {"rate", {-100.f, 100.f}}, // size change per second, like the widths of the template
        {"rotation_speed_range_start", kDegreesPerSecond},
        {"rotation_speed_range_end", kDegreesPerSecond},
        {"rotation_range_start", kDegrees},
        {"rotation_range_end", kDegrees},
        {"time0", kFraction},
        {"time1", kFraction},
        {"time2", kFraction},
        {"colour0", kFraction},
        {"colour1", kFraction},
        {"colour2", kFraction},
        {"plane_point", kDistance},
        {"plane_normal", kDistance},
        {"bounce", kFraction},
        {"randomness", {0.f, 1000.f}}, // a speed added in any direction
        {"scope", kFraction},
    };
    auto range = kRanges.find(parameter);
    return range == kRanges.end() ? nullptr : &range->second;
}

std::string Capitalised(const std::string& name)
{
    std::string out = name;
    bool start = true;
    for (char& c : out)
    {
        if (start)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == '_';
    }
    return out;
}
} // namespace ParticleTypeTables
