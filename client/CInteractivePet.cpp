#include "client/CInteractivePet.h"

#include "behaviour/DogStates.h"
#include "behaviour/PrettyDog.h"
#include "behaviour/scriptLoader.h"

void CInteractivePet::CallScript(const std::string& function)
{
    dog_.Scripts().CallFunction(function, nullptr);
}

void CInteractivePet::ReloadBehaviour()
{
    dog_.terminate();
    dog_.GetSequence().Clear();
    dog_.SetMode(PrettyDog::FreeMode);
    // Init restarts the interpreter, reruns every script and reloads the transition odds.
    dog_.Init(entity_, node_, window_, camera_);
    dog_.initiate();
    dog_.Begin();
}
