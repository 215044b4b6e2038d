/*
 * Wraps a VorbisSampleSource for the path, and anything it throws passes out of this constructor.
 */
#include "presentation/sound/POGGFile.h"

#include "presentation/sound/VorbisSampleSource.h"

POGGFile::POGGFile(const std::string& path) : PDecodedAudioFile(std::make_unique<VorbisSampleSource>(path)) {}
