// Builds the sample sounds named in a recipe file: one line per sound, "file voice seconds rate channels";
// blank lines and lines starting with '#' are skipped.
#include "presentation/sound/synth/SoundFileWriter.h"
#include "presentation/sound/synth/SoundSynth.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; 1 means an unreadable recipe, a bad line or a failed sound.
    // The first failure ends the run, so later lines are not built.
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " RECIPE OUTPUT_FOLDER\n";
        return 2;
    }
    std::ifstream recipe(argv[1]);
    if (!recipe)
    {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(recipe, line))
    {
        // Skipped lines are counted too, so each message names the recipe's real line.
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string file, voice;
        double seconds = 0.0;
        int rate = 0, channels = 0;
        // Fields after the fifth are ignored. A name containing '/' is refused, which keeps every
        // output directly inside the output folder.
        if (!(fields >> file >> voice >> seconds >> rate >> channels) || file.find('/') != std::string::npos)
        {
            std::cerr << argv[1] << ':' << lineNumber << ": bad recipe line\n";
            return 1;
        }
        // An .mp3 line in a build without an encoder is reported and skipped; it does not fail the
        // run.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".mp3") == 0 && !SoundFileWriter::CanWriteMp3())
        {
            std::cerr << file << ": left out, this build has no MP3 encoder\n";
            continue;
        }
        try
        {
            const std::string path = std::string(argv[2]) + "/" + file;
            SoundFileWriter::Write(path, SoundSynth::Render(voice, seconds, rate, channels), channels, rate);
        }
        catch (const std::exception& error)
        {
            std::cerr << argv[1] << ':' << lineNumber << ": " << error.what() << '\n';
            return 1;
        }
    }
    return 0;
}
