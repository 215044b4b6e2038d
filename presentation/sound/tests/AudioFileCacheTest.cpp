/*
 * Checks AudioFileCache in three ways. The file type must come from the path's extension. Opening
 * one path twice must give the same PAudioFile, with a use count that each CloseFile lowers. Files
 * that cannot be found or decoded must give null and leave no entry.
 */
#include "presentation/sound/AudioFileCache.h"
#include "presentation/sound/tests/TempSoundFolder.h"

#include <gtest/gtest.h>

TEST(AudioFileCacheTest, FileTypeComesFromTheThreeLettersAfterTheLastDot)
{
    // Case is ignored and only three letters after the last dot count, so "a.wave" is a wave file
    // and "a.og" is unknown.
    const struct
    {
        const char* path;
        int type;
    } cases[] = {
        {"a.wav", 1},       {"a.WAV", 1},  {"a.mp3", 2},           {"a.Mp3", 2},  {"a.ogg", 3},
        {"a.OgG", 3},       {"a.wave", 1}, {"x.mp3.ogg", 3},       {"a.flac", 0}, {"a.og", 0},
        {"noextension", 0}, {"a.", 0},     {"Res/sound/a.wav", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioFileCache::GetFileType(c.path), c.type) << c.path;
}

TEST(AudioFileCacheTest, StreamsOfOnePathShareOneFileUntilTheLastGivesItBack)
{
    TempSoundFolder folder;
    const std::string path = folder.Make("shared.wav", 0.1);
    AudioFileCache cache;
    PAudioFile* first = cache.OpenFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.OpenFile(path), first);
    EXPECT_EQ(cache.UseCount(path), 2);

    cache.CloseFile(first);
    EXPECT_EQ(cache.UseCount(path), 1);
    cache.CloseFile(first);
    EXPECT_EQ(cache.UseCount(path), 0);
    // Opened again, it is a fresh entry.
    ASSERT_NE(cache.OpenFile(path), nullptr);
    EXPECT_EQ(cache.UseCount(path), 1);
}

TEST(AudioFileCacheTest, FilesWithoutDecoderOrUnreadableAreNotKept)
{
    TempSoundFolder folder;
    AudioFileCache cache;
    const std::string unknown = folder.MakeRaw("a.flac", "fLaC");
    const std::string broken = folder.MakeRaw("b.ogg", "not ogg");
    EXPECT_EQ(cache.OpenFile(unknown), nullptr);
    EXPECT_EQ(cache.OpenFile(broken), nullptr);
    EXPECT_EQ(cache.OpenFile(folder.PathOf("missing.wav")), nullptr);
    EXPECT_EQ(cache.UseCount(unknown), 0);
    EXPECT_EQ(cache.UseCount(broken), 0);
    // Because failed opens hand out null, CloseFile must accept null and do nothing.
    cache.CloseFile(nullptr);
}
