/*
 * Wraps an Mp3SampleSource for the path, and its SoundError passes out of this constructor.
 */
#include "presentation/sound/PMP3File.h"

#include "presentation/sound/Mp3SampleSource.h"

PMP3File::PMP3File(const std::string& path) : PDecodedAudioFile(std::make_unique<Mp3SampleSource>(path)) {}
