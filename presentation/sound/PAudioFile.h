#pragma once
#include "presentation/sound/WaveFormat.h"

/// A sound file read as PCM bytes: the shape the sound player fills its buffers from.
class PAudioFile
{
public:
    virtual ~PAudioFile() = default;

    /// Reads or decodes up to bytes bytes of PCM into buffer; returns the bytes delivered, 0 at the end.
    virtual int Read(int bytes, void* buffer) = 0;
    /// Fills the PCM format; stores and returns the total number of PCM bytes in the file.
    virtual unsigned GetFormat(WaveFormat* format, unsigned* total) = 0;
    /// Releases the reader or decoder; later reads deliver nothing.
    virtual void Close() = 0;
    /// Rewinds to the first sample.
    virtual void Reset() = 0;
};
