#pragma once
// Content an update may bring that the engine's script compiler, or the engine at an effect's first particle, would
// end the client on: each piece put into the sample scripts as an author would write it, and the console line the
// client gives when it holds the piece back.
#include <string>
#include <vector>

namespace assembled
{
/// The sample scripts the pieces go into, relative to the install root.
inline const char* const kParticleMaterials = "Content/particle/quor_particle.material";
inline const char* const kGlowScript = "Content/particle/quor_glow.particle";

/// One piece of content: the script it goes into, how, and the lines that say it was held back.
struct EngineEndingPiece
{
    const char* what;
    const char* file;
    std::string (*put)(std::string script);
    std::vector<std::string> lines;
};

namespace detail
{
/// The end of the yellow halo (the glow script's first template): its fader, before the template's closing brace.
inline const char* const kHaloFader = "\taffector ColourFader\n\t{\n\t\talpha\t-0.8\n\t}\n";

inline std::string AfterHaloFader(std::string script, const std::string& more)
{
    const std::string::size_type at = script.find(kHaloFader);
    if (at == std::string::npos)
        return script + "\n// the halo's fader was not found\n";
    return script.insert(at + std::string(kHaloFader).size(), more);
}

inline std::string Strays(std::string material)
{
    return material + "\nemitter Point stray\n{\n\temission_rate 10\n}\naffector Scaler stray\n{\n\trate 1\n}\n";
}

/// A material script of its own, as a publisher adds one: the client reloads it while it runs.
inline std::string NewMaterialWithStrays(std::string)
{
    return Strays("material Quor/Test/Strays\n{\n}\n");
}

inline std::string LostColourImage(std::string glow)
{
    return AfterHaloFader(std::move(glow), "\taffector ColourImage\n\t{\n\t\timage no_such_image.png\n\t}\n");
}

inline std::string EmittedEmitterFlood(std::string glow)
{
    return AfterHaloFader(std::move(glow), "\temit_emitter_quota 2000000\n"
                                           "\temitter Point\n\t{\n\t\tname launcher\n\t\temit_emitter spark\n"
                                           "\t\temission_rate 50\n\t}\n"
                                           "\temitter Point\n\t{\n\t\tname spark\n\t\temission_rate 10\n\t}\n");
}

/// A ring whose inner width is written with a colon after it: the engine reads the words before the colon.
inline std::string ColonInAValue(std::string material)
{
    return material + "\nparticle_system Quor/Test/Colon\n{\n\temitter Ring\n\t{\n\t\tinner_width 2 time:to_live 1\n"
                      "\t\tinner_height 0.5\n\t}\n}\n";
}

/// A template inside a material's technique: the compiler makes it as it makes one that stands alone.
inline std::string TemplateInsideAMaterial(std::string material)
{
    return material + "\nmaterial Quor/Test/Outer\n{\n\ttechnique\n\t{\n\t\tparticle_system Quor/Test/Inside\n"
                      "\t\t{\n\t\t\temitter Ring\n\t\t\t{\n\t\t\t\tinner_height 2\n\t\t\t}\n\t\t}\n"
                      "\t\tpass\n\t\t{\n\t\t}\n\t}\n}\n";
}

/// Six levels of templates that each name the level below ten times as their parent: the compiler would copy a
/// million templates, 1.8 GB, before it applies any.
inline std::string ParentsTenfoldSixLevels(std::string glow)
{
    glow += "\nabstract particle_system Quor/Test/Level0\n{\n\tparticle_width 1\n}\n";
    for (int level = 1; level <= 6; ++level)
    {
        glow += "abstract particle_system Quor/Test/Level" + std::to_string(level) + "\n{\n";
        for (int copy = 0; copy < 10; ++copy)
            glow += "\tparticle_system Quor/Test/Copy" + std::to_string(copy) + " : Quor/Test/Level" +
                    std::to_string(level - 1) + "\n\t{\n\t}\n";
        glow += "}\n";
    }
    return glow + "particle_system Quor/Test/Wide : Quor/Test/Level6\n{\n}\n";
}

/// A material script of its own cut short in an import: the compiler's parser refuses it, and read past its end
/// while the script ended right after the import's first word.
inline std::string MaterialCutInAnImport(std::string)
{
    return "material Quor/Test/Cut\n{\n}\nimport Quor/Customize/Halo";
}

inline std::string DeepNesting(std::string glow)
{
    constexpr int kLevels = 100000;
    glow += "\nparticle_system Deep\n{\n";
    for (int level = 0; level < kLevels; ++level)
        glow += "emitter Point {\n";
    for (int level = 0; level < kLevels; ++level)
        glow += "}\n";
    return glow + "}\n";
}
} // namespace detail

/// The pieces, each with its lines.
inline const std::vector<EngineEndingPiece>& EngineEndingPieces()
{
    static const std::vector<EngineEndingPiece> pieces = {
        {"StraysInTheMaterialScript",
         kParticleMaterials,
         detail::Strays,
         {"Script block held back, it stands outside any particle system: 'emitter Point stray' in "
          "quor_particle.material",
          "Script block held back, it stands outside any particle system: 'affector Scaler stray' in "
          "quor_particle.material"}},
        {"StraysInANewMaterialScript",
         "Content/particle/zz_strays.material",
         detail::NewMaterialWithStrays,
         {"Script block held back, it stands outside any particle system: 'emitter Point stray' in zz_strays.material",
          "Script block held back, it stands outside any particle system: 'affector Scaler stray' in "
          "zz_strays.material"}},
        {"LostColourImage",
         kGlowScript,
         detail::LostColourImage,
         {"Particle affector held back, its image cannot be read: 'affector ColourImage' with image "
          "'no_such_image.png' in template Quor/Customize/YellowAureola of quor_glow.particle"}},
        {"EmittedEmitterFlood",
         kGlowScript,
         detail::EmittedEmitterFlood,
         {"Particle value held back, past the bound the client keeps on memory and processor: 'emit_emitter_quota "
          "2000000' in template Quor/Customize/YellowAureola of quor_glow.particle"}},
        {"DeepNesting",
         kGlowScript,
         detail::DeepNesting,
         {"Particle script block held back, it nests more than 256 levels deep: 'particle_system Deep' in "
          "quor_glow.particle"}},
        {"ColonInAValue",
         kParticleMaterials,
         detail::ColonInAValue,
         {"Particle value held back, it holds more than words after 'inner_width 2 time' in template "
          "Quor/Test/Colon of quor_particle.material"}},
        {"TemplateInsideAMaterial",
         kParticleMaterials,
         detail::TemplateInsideAMaterial,
         {"Particle value held back, the engine cannot take it: 'inner_height 2' in template Quor/Test/Inside of "
          "quor_particle.material"}},
        {"ParentsTenfoldSixLevels",
         kGlowScript,
         detail::ParentsTenfoldSixLevels,
         {"Particle script block held back, with the parents it names it would grow past 100000 nodes: "
          "'particle_system "
          "Quor/Test/Wide : Quor/Test/Level6' in quor_glow.particle"}},
        {"MaterialCutInAnImport",
         "Content/particle/zz_cut.material",
         detail::MaterialCutInAnImport,
         {"Script held back, the engine cannot read it: 'expected import source at line 4' in zz_cut.material"}},
    };
    return pieces;
}
} // namespace assembled
