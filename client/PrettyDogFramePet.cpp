/*
 * Forwards the frame loop's tick, sequence query and script calls to the referenced dog; script
 * calls pass the dog itself to its script host.
 */
#include "client/PrettyDogFramePet.h"

#include "behaviour/DogStates.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/scriptLoader.h"

void PrettyDogFramePet::Tick(float dt)
{
    dog_.Tick(dt);
}

bool PrettyDogFramePet::IsSequenceFinished()
{
    return dog_.IsSequenceFinished();
}

void PrettyDogFramePet::CallScript(const std::string& function)
{
    dog_.Scripts().CallFunction(function, &dog_);
}
