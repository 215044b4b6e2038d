/*
 * Forwards every toy call to the program-wide toy system singleton, so all links share one
 * registry and its active toy.
 */
#include "client/CToyRegistryLink.h"

#include "physics/toys/CToySystem.h"

void CToyRegistryLink::StartToy(const std::string& type, const std::string& name, int familiarity, int energy)
{
    CToySystem::Instance().StartToy(type, name, familiarity, energy);
}

void CToyRegistryLink::StopToy()
{
    CToySystem::Instance().StopToy();
}

void CToyRegistryLink::TireToy()
{
    CToySystem::Instance().TireToy();
}

void CToyRegistryLink::GetToyFiles(std::vector<std::string>& out, const std::string& name)
{
    CToySystem::Instance().GetToyFiles(out, name);
}

bool CToyRegistryLink::HasActiveToy()
{
    // An active toy is reported exactly when the toy system has an active node.
    return CToySystem::Instance().GetActiveToyNode() != nullptr;
}

bool CToyRegistryLink::Update(float dt)
{
    return CToySystem::Instance().Update(dt);
}

void CToyRegistryLink::HoldPetInView()
{
    CToySystem::Instance().HoldPetInView();
}
