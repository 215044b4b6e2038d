#include "app/handlers/CToyAction.h"

#include "app/input/IDownloadGate.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/tetherline/PetDog.h"

#include <loki/Singleton.h>

#include <cstdlib>

namespace
{
constexpr int kFullValue = 100;
// The status flag that grades the pet's energy for toys, counted from the end of the status text.
constexpr std::size_t kEnergyFlag = 10;
constexpr int kEnergyStep = 33;
// Position of the gate's answer text among the parameters of a start message.
constexpr std::size_t kAnswerPosition = 4;
} // namespace

CToyAction::CToyAction() : toys_(std::make_unique<IToySystem>()) {}

CToyAction::~CToyAction() = default;

CToyAction& CToyAction::Instance()
{
    return Loki::SingletonHolder<CToyAction>::Instance();
}

void CToyAction::SetToySystem(std::unique_ptr<IToySystem> toys)
{
    toys_ = toys ? std::move(toys) : std::make_unique<IToySystem>();
}

int CToyAction::DefaultEnergy(const PetDog* pet)
{
    // A status text too short to hold the flag, or a flag that is no digit, leaves the energy full.
    const char flag = pet ? pet->StatusFlag(kEnergyFlag) : 0;
    if (flag < '0' || flag > '9')
        return kFullValue;
    return kFullValue - kEnergyStep * (flag - '0');
}

void CToyAction::ProcessMessages(CMessageSystem* bus)
{
    bus_ = bus;
    ScanQueue(bus, RangesOf(ActionKind::Toy));
}

void CToyAction::Act(int id, const ParamList& params)
{
    switch (id)
    {
    case Msg::StartToy:
        StartToy(params);
        break;
    case Msg::StopToy:
        toys_->StopToy();
        break;
    case Msg::TireToy:
        toys_->TireToy();
        break;
    default:
        break;
    }
}

void CToyAction::StartToy(const ParamList& params)
{
    const std::size_t count = params.size();
    if (count == 0)
        return;
    if (count > kAnswerPosition && params[kAnswerPosition] == IDownloadGate::kComplete)
    {
        const int familiarity = count > 2 ? std::atoi(params[2].c_str()) : kFullValue;
        const int energy = count > 3 ? std::atoi(params[3].c_str()) : kFullValue;
        toys_->StartToy(params[0], params[1], familiarity, energy);
        return;
    }
    if (bus_ == nullptr)
        return;

    // Through the gate first, with the parameters completed to four so that the answer text has its place.
    std::vector<std::string> files;
    toys_->GetToyFiles(files, count > 1 ? params[1] : params[0]);
    std::string fileList;
    for (const std::string& file : files)
        fileList += file + " ";
    ParamList request{fileList, std::to_string(Msg::StartToy), params[0]};
    request.push_back(count > 1 ? params[1] : std::string());
    request.push_back(count > 2 ? params[2] : std::to_string(kFullValue));
    request.push_back(count > 3 ? params[3] : std::to_string(DefaultEnergy(petRecord_ ? petRecord_() : nullptr)));
    // Parameters past the four are left out: the answer text must land at its fixed place.
    bus_->PostWithParams(Msg::DownloadRequest, request);
}
