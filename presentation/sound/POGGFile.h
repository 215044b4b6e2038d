#pragma once
#include "presentation/sound/PDecodedAudioFile.h"

#include <string>

/// An Ogg Vorbis file decoded to 16-bit PCM.
class POGGFile : public PDecodedAudioFile
{
public:
    /// Throws SoundError when the file cannot be opened or decoded.
    explicit POGGFile(const std::string& path);
};
