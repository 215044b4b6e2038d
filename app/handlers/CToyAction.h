#pragma once
#include "app/handlers/IToySystem.h"
#include "bus/BaseAction.h"

#include <functional>
#include <memory>

class CMessageSystem;
struct PetDog;

/// Handler of ids 63 to 67: starts (64, after the content files are there), stops (65) and tires (66)
/// the toys of the toy registry.
class CToyAction : public BaseAction
{
public:
    CToyAction();
    ~CToyAction() override;

    /// The program-wide handler (created on first use).
    static CToyAction& Instance();

    /// The toy registry; without one every toy message does nothing.
    void SetToySystem(std::unique_ptr<IToySystem> toys);
    /// The pet's status record, whose status text gives the default energy of a toy; null gives 100.
    void SetPetRecord(std::function<const PetDog*()> record) { petRecord_ = std::move(record); }

    /// The energy a toy gets when the request names none, from the pet's status text.
    static int DefaultEnergy(const PetDog* pet);

    void ProcessMessages(CMessageSystem* bus) override;

protected:
    void Act(int id, const ParamList& params) override;

private:
    void StartToy(const ParamList& params);

    std::unique_ptr<IToySystem> toys_;
    std::function<const PetDog*()> petRecord_;
    CMessageSystem* bus_ = nullptr;
};
