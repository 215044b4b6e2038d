/*
 * Forwards the PAudioFile calls to a WaveReader that the file owns. After Close has destroyed the
 * reader, Read delivers 0 bytes, GetFormat gives an empty format with size 0, and Reset does
 * nothing.
 */
#include "presentation/sound/PWaveFile.h"

PWaveFile::PWaveFile(const std::string& path) : reader_(std::make_unique<WaveReader>(path)) {}

int PWaveFile::Read(int bytes, void* buffer)
{
    return reader_ ? reader_->Read(bytes, buffer) : 0;
}

unsigned PWaveFile::GetFormat(WaveFormat* format, unsigned* total)
{
    const unsigned size = reader_ ? reader_->DataSize() : 0;
    if (format)
        *format = reader_ ? reader_->Format() : WaveFormat{};
    if (total)
        *total = size;
    return size;
}

void PWaveFile::Close()
{
    reader_.reset();
}

void PWaveFile::Reset()
{
    if (reader_)
        reader_->Rewind();
}
