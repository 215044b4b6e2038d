#pragma once
#include <string>
#include <vector>

namespace hl
{
/// Patchwarden's command line: which run it starts and what travels on to the next stage or the client.
struct CommandLine
{
    enum class Run
    {
        FirstStage,  ///< copy to "update.dat", start the copy, end
        SecondStage, ///< wait for the first stage, update, start the client, wait for "opened"
        PackIndex,   ///< "/a"
        UnpackIndex, ///< "/e"
        Download,    ///< "-d" files...
        Upload,      ///< "-post" [delete flag] file
        Test,        ///< "/test": end at once
    };

    Run run = Run::FirstStage;
    /// Every argument that is no switch, in order.
    std::vector<std::string> passThrough;
    /// The arguments after the run switch (files of "-d", flag and file of "-post").
    std::vector<std::string> rest;
    /// Second stage: "-direct" among its first three arguments (case counts).
    bool direct = false;

    /// Marks the second stage; the first stage appends it to the copy's arguments.
    static const char* const kRelaunchMarker;

    /// args excludes the program path.
    static CommandLine Parse(const std::vector<std::string>& args);
};
} // namespace hl
