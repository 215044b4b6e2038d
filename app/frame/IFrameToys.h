#pragma once

/// The toy registry as the frame loop and the close sequence use it.
class IFrameToys
{
public:
    virtual ~IFrameToys() = default;
    /// True while a toy's node is in the scene (a toy plays).
    virtual bool HasActiveToy() = 0;
    /// Advances the current toy; true while it plays in the wide toy window (the pet then gets no tick).
    virtual bool Update(float dt) = 0;
    virtual void StopToy() = 0;
    virtual void TireToy() = 0;
    /// Once the pet's animation has taken the frame's time: the pet, posed as it will be drawn, is kept inside the
    /// view while a toy plays.
    virtual void HoldPetInView() {}
};
