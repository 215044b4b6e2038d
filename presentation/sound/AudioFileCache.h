#pragma once
#include "presentation/sound/OpenAlOutput.h"
#include "presentation/sound/PAudioFile.h"

#include <memory>
#include <string>
#include <vector>

/// The audio output and the open sound files: one decoder per path, shared by the streams of that path
/// with a use count. Not locked itself: the sound device calls it under its sound lock.
class AudioFileCache
{
public:
    /// Opens the audio output; throws SoundError when there is none.
    AudioFileCache();
    ~AudioFileCache();
    AudioFileCache(const AudioFileCache&) = delete;
    AudioFileCache& operator=(const AudioFileCache&) = delete;

    /// The decoder kind by the three characters after the path's last '.', in any case:
    /// 1 wave, 2 MP3, 3 Ogg Vorbis, 0 none.
    static int GetFileType(const std::string& path);

    /// The file object of that path, shared with every other stream of the same path; null when the path
    /// has no decoder kind or the file cannot be opened or decoded (nothing is kept then).
    PAudioFile* OpenFile(const std::string& path);
    /// Gives a file object back; the last user's return destroys it.
    void CloseFile(PAudioFile* file);

    /// The audio output the files play on.
    OpenAlOutput& Output() { return *output_; }

    /// Streams of that path that hold its file object; 0 when none.
    int UseCount(const std::string& path) const;

private:
    struct Entry
    {
        std::string path;
        std::unique_ptr<PAudioFile> file;
        int useCount = 0;
    };

    static std::unique_ptr<PAudioFile> MakeFile(int type, const std::string& path);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unique_ptr<OpenAlOutput> output_;
};
