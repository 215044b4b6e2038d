#pragma once
#include "behaviour/SequenceEntry.h"

struct PrettyDog;

/// The actions a sequence entry adds while its state plays: turning and moving the pet, moving the
/// window and the camera, running a script and playing a sound. Each writes its progress back into
/// the entry and removes its key when it is done.
class SequenceActions
{
public:
    SequenceActions(PrettyDog& dog, const SequenceEntry& entry) : dog_(dog), entry_(entry) {}

    /// One tick of every action of the entry; `stateDuration` is the entry's "state"."duration".
    void Play(float seconds, float stateDuration);

private:
    void Rotate(float seconds, float stateDuration);
    void MoveDog(float seconds);
    void MoveScreen(float seconds);
    void MoveCamera(float seconds, float stateDuration);
    void RunScript();
    void PlaySound();
    /// A refused move: both moves stop and the state ends with its current cycle.
    void RefuseMove();

    PrettyDog& dog_;
    const SequenceEntry& entry_;
};
