#pragma once
#include "app/frame/IFrameToys.h"
#include "app/handlers/IToySystem.h"

/// The toy registry of the physics world as the toy handler and the frame listener see it.
class CToyRegistryLink : public IToySystem, public IFrameToys
{
public:
    void StartToy(const std::string& type, const std::string& name, int familiarity, int energy) override;
    void StopToy() override;
    void TireToy() override;
    void GetToyFiles(std::vector<std::string>& out, const std::string& name) override;
    bool HasActiveToy() override;
    bool Update(float dt) override;
    void HoldPetInView() override;
};
