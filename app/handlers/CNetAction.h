#pragma once
#include "bus/BaseAction.h"

#include <functional>

class CMessageSystem;
struct PetMessage;

/// Handler of ids 57 to 62: texts and pet action codes for the server, and the reconnect request.
class CNetAction : public BaseAction
{
public:
    /// The network client as this handler uses it; unset members reach the program-wide client.
    struct Link
    {
        std::function<bool(const PetMessage&)> sendText;
        std::function<void(int code)> sendPetAction;
        std::function<void()> reconnect;
    };

    CNetAction();
    ~CNetAction() override;

    /// The program-wide handler (created on first use).
    static CNetAction& Instance();

    void SetLink(Link link) { link_ = std::move(link); }

    void ProcessMessages(CMessageSystem* bus) override;

protected:
    void Act(int id, const ParamList& params) override;

private:
    void SendText(const std::string& text, int type);

    Link link_;
};
