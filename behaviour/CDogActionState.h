#pragma once

/// The pet's exclusive activity: 0 idle, 1 eating, 2 drinking, 3 cleaning, 4 playing with a toy.
/// Care actions and toys refuse to start while it is not 0.
class CDogActionState
{
public:
    enum Activity
    {
        Idle = 0,
        Eating = 1,
        Drinking = 2,
        Cleaning = 3,
        Toy = 4,
    };

    CDogActionState() = default;
    virtual ~CDogActionState() = default;

    /// The program-wide record (created on first use).
    static CDogActionState& Instance();

    /// Stores the code as given.
    void SetState(int state) { state_ = state; }
    int GetState() const { return state_; }

private:
    int state_ = Idle;
};
