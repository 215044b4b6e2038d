#pragma once
#include "behaviour/DogLinks.h"

#include <memory>

struct PrettyDog;

/// Owns the pet's one state machine for the client.
class PrettyDogHolder
{
public:
    PrettyDogHolder();
    ~PrettyDogHolder();

    /// The program-wide holder (created on first use).
    static PrettyDogHolder& Instance();

    /// Creates the dog on the first call (with the given links) and returns it.
    PrettyDog& CreateDog(DogLinks links = DogLinks());
    /// The dog, or null before CreateDog and after DestroyDog.
    PrettyDog* GetDog() const { return dog_.get(); }
    /// Ends the state machine and deletes the dog when there is one.
    void DestroyDog();

private:
    std::unique_ptr<PrettyDog> dog_;
};
