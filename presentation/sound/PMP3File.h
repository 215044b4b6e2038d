#pragma once
#include "presentation/sound/PDecodedAudioFile.h"

#include <string>

/// An MP3 file decoded to 16-bit PCM.
class PMP3File : public PDecodedAudioFile
{
public:
    /// Throws SoundError when the file cannot be opened or decoded.
    explicit PMP3File(const std::string& path);
};
