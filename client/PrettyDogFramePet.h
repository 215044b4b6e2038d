#pragma once
#include "app/frame/IFramePet.h"

struct PrettyDog;

/// The pet's state machine as the frame loop drives it.
class PrettyDogFramePet : public IFramePet
{
public:
    /// The dog outlives this object (the application destroys the dog after the frame listener).
    explicit PrettyDogFramePet(PrettyDog& dog) : dog_(dog) {}

    void Tick(float dt) override;
    bool IsSequenceFinished() override;
    /// Calls the script function with the dog through the script host (errors logged and reported).
    void CallScript(const std::string& function) override;

private:
    PrettyDog& dog_;
};
