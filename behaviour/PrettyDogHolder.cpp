/*
 * Keeps the client's single PrettyDog in a Loki singleton holder. CreateDog builds it once and
 * ignores the links of later calls. DestroyDog, also run by the destructor, terminates the machine
 * before deleting it.
 */
#include "behaviour/PrettyDogHolder.h"

#include "behaviour/DogStates.h"
#include "behaviour/PrettyDog.h"

#include <loki/Singleton.h>

PrettyDogHolder::PrettyDogHolder() = default;

PrettyDogHolder::~PrettyDogHolder()
{
    DestroyDog();
}

PrettyDogHolder& PrettyDogHolder::Instance()
{
    return Loki::SingletonHolder<PrettyDogHolder>::Instance();
}

PrettyDog& PrettyDogHolder::CreateDog(DogLinks links)
{
    if (!dog_)
        dog_ = std::make_unique<PrettyDog>(std::move(links));
    return *dog_;
}

void PrettyDogHolder::DestroyDog()
{
    if (!dog_)
        return;
    dog_->terminate();
    dog_.reset();
}
