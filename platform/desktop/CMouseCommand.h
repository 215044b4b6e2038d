#pragma once
#include "platform/WinTypes.h"

/// Samples the cursor for throws: a reference point refreshed every half second and the latest sample.
class CMouseCommand
{
public:
    CMouseCommand() = default;

    /// The program-wide sampler (created on first use).
    static CMouseCommand& Instance();

    /// Counts the time down; when it runs out, restarts it at 0.5 s and takes the cursor as the reference, provided
    /// the left button is still down (an unreadable cursor keeps the last known point).
    void Update(float dt);
    /// Takes the cursor as the current point.
    void SampleCursor();
    /// dx, dy := current - reference; the reference becomes the current point.
    void GetDelta(int& dx, int& dy);

private:
    POINT reference_;
    POINT current_;
    float countdown_ = 0.0f;
};
