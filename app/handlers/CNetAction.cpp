#include "app/handlers/CNetAction.h"

#include "app/net/CNetImpl.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/TextUtil.h"
#include "platform/tetherline/PetMessage.h"

#include <loki/Singleton.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
std::string Param(const ParamList& params, std::size_t index)
{
    return index < params.size() ? params[index] : std::string();
}
} // namespace

CNetAction::CNetAction() = default;

CNetAction::~CNetAction() = default;

CNetAction& CNetAction::Instance()
{
    return Loki::SingletonHolder<CNetAction>::Instance();
}

void CNetAction::ProcessMessages(CMessageSystem* bus)
{
    ScanQueue(bus, RangesOf(ActionKind::Net));
}

void CNetAction::Act(int id, const ParamList& params)
{
    switch (id)
    {
    case Msg::SendText:
        SendText(Param(params, 0), 0);
        break;
    case Msg::SendTypedText:
        // The type travels as the first word of the text as well.
        SendText(Param(params, 0) + " " + Param(params, 1) + " " + Param(params, 2),
                 std::atoi(Param(params, 0).c_str()));
        break;
    case Msg::PetAction:
        if (link_.sendPetAction)
            link_.sendPetAction(std::atoi(Param(params, 0).c_str()));
        else
            CNetImpl::Instance().SendPetAction(std::atoi(Param(params, 0).c_str()));
        break;
    case Msg::Reconnect:
        if (link_.reconnect)
            link_.reconnect();
        else
            CNetImpl::Instance().Initialize();
        break;
    default:
        break;
    }
}

void CNetAction::SendText(const std::string& text, int type)
{
    // The record is large (64 KiB); it lives on the heap. Texts longer than the field are cut, never
    // inside a character: the server would otherwise get a broken last character.
    auto message = std::make_unique<PetMessage>();
    message->type = static_cast<std::uint8_t>(type);
    const std::string cut = CutUtf8(text, sizeof message->title - 1);
    std::memcpy(message->title, cut.data(), cut.size());
    message->title[cut.size()] = '\0';
    if (link_.sendText)
        link_.sendText(*message);
    else
        CNetImpl::Instance().SendText(message.get());
}
