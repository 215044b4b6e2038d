/*
 * Keeps one decoder object per sound file path, shared through a use count. OpenFile returns the
 * stored object and raises its count, or builds a wave, MP3 or Ogg decoder chosen by extension and
 * stores it with count 1. CloseFile lowers the count, and at zero closes the file and drops the
 * entry. A SoundError from building a decoder becomes a posted warning and a null result.
 */
#include "presentation/sound/AudioFileCache.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "presentation/sound/PMP3File.h"
#include "presentation/sound/POGGFile.h"
#include "presentation/sound/PWaveFile.h"
#include "presentation/sound/SoundError.h"

#include <algorithm>
#include <cctype>

namespace
{
struct Extension
{
    const char* letters;
    int type;
};

// These type codes must match the cases of MakeFile's switch.
constexpr Extension kExtensions[] = {{"wav", 1}, {"mp3", 2}, {"ogg", 3}};
} // namespace

AudioFileCache::AudioFileCache() : output_(std::make_unique<OpenAlOutput>()) {}

AudioFileCache::~AudioFileCache() = default;

int AudioFileCache::GetFileType(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // At least three characters must follow the last dot, and only the first three are compared:
    // "Theme.MP3" gives "mp3" and 2, "a.wave" gives "wav" and 1, "a.og" gives 0.
    if (dot == std::string::npos || path.size() - dot - 1 < 3)
        return 0;
    std::string letters = path.substr(dot + 1, 3);
    std::transform(letters.begin(), letters.end(), letters.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& extension : kExtensions)
        if (letters == extension.letters)
            return extension.type;
    return 0;
}

std::unique_ptr<PAudioFile> AudioFileCache::MakeFile(int type, const std::string& path)
{
    switch (type)
    {
    case 1:
        return std::make_unique<PWaveFile>(path);
    case 2:
        return std::make_unique<PMP3File>(path);
    case 3:
        return std::make_unique<POGGFile>(path);
    default:
        return nullptr;
    }
}

PAudioFile* AudioFileCache::OpenFile(const std::string& path)
{
    // Paths match by exact string, so "a.wav" and "A.WAV" get separate entries.
    for (const auto& entry : entries_)
        if (entry->path == path)
        {
            ++entry->useCount;
            return entry->file.get();
        }
    std::unique_ptr<PAudioFile> file;
    // Only SoundError is turned into a warning; any other exception leaves OpenFile.
    try
    {
        file = MakeFile(GetFileType(path), path);
    }
    catch (const SoundError& error)
    {
        // The stream stays silent; the warning goes where the client's warnings go.
        CMessageSystem::Instance().Post(Msg::Warning, "%s%s", "AudioFileCache::OpenFile", error.what());
    }
    // Type 0 or a failed build leaves nothing stored, so a later open of the path tries again.
    if (!file)
        return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    entry->file = std::move(file);
    entry->useCount = 1;
    entries_.push_back(std::move(entry));
    // This pointer is what CloseFile matches entries by.
    return entries_.back()->file.get();
}

void AudioFileCache::CloseFile(PAudioFile* file)
{
    // Null and unknown pointers are ignored, so a failed open's null result can be passed back.
    if (!file)
        return;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [file](const std::unique_ptr<Entry>& entry) { return entry->file.get() == file; });
    if (found == entries_.end())
        return;
    // Two opens of one path give count 2: the first close leaves 1 and returns, and the second
    // reaches 0, closes the file and erases it.
    if (--(*found)->useCount > 0)
        return;
    (*found)->file->Close();
    entries_.erase(found);
}

int AudioFileCache::UseCount(const std::string& path) const
{
    for (const auto& entry : entries_)
        if (entry->path == path)
            return entry->useCount;
    // Also 0 after the last close, since that close erased the entry.
    return 0;
}
