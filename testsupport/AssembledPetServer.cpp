#include "testsupport/AssembledPetServer.h"

#include "platform/MD5.h"
#include "testsupport/ProcessStacks.h"
#include "testsupport/Wait.h"

#include <iostream>

namespace
{
std::string Md5Hex(const std::string& text)
{
    hl::MD5 md5;
    md5.update(text);
    return md5.hex_digest();
}
} // namespace

AssembledPetServer::AssembledPetServer()
{
    account_.name = "husky";
    account_.digest = Md5Hex(Md5Hex("assembled-client-test"));
    account_.userId = 1;
    account_.petName = "Snow";
    PetServerStandin::Options options;
    options.certFile = certificate_.CertFile();
    options.keyFile = certificate_.KeyFile();
    options.accounts = {account_};
    options.pushPetOnRegister = true;
    server_ = std::make_unique<PetServerStandin>(options);
    server_->Start();
}

AssembledPetServer::~AssembledPetServer()
{
    server_->Stop();
}

bool AssembledPetServer::WaitForLogin(int timeoutMs) const
{
    if (hltest::WaitFor([this] { return server_->Logins() > 0 && server_->Registered() > 0; }, timeoutMs))
        return true;
    // What the server saw tells a client that never came from one that logged in and did not register.
    std::cerr << "the pet server stand-in waited " << timeoutMs << " ms for a login: " << server_->Logins()
              << " logins, " << server_->Registered() << " registrations" << std::endl;
    // Where the client stands tells a login that waits on something from one that was never started.
    std::cerr << hltest::StacksOfProgramOnOurDisplay("Hearthling") << std::flush;
    return false;
}
