#pragma once
// The stand-in pet server for assembled-client tests: TLS on 127.0.0.1 on a free port with a fresh
// self-signed certificate (the client's CA file), one account the client logs in to, and pushes of the
// account's pet record on registration, as scripts/run starts it. Faults on demand through Server().
#include "platform/tetherline/standin/PetServerStandin.h"
#include "platform/tetherline/standin/StandinCertificate.h"

#include <memory>
#include <string>

class AssembledPetServer
{
public:
    /// Starts serving; throws std::runtime_error when the certificate or the port cannot be had.
    AssembledPetServer();
    ~AssembledPetServer();

    PetServerStandin& Server() { return *server_; }
    const PetServerStandin& Server() const { return *server_; }
    unsigned short Port() const { return server_->Port(); }
    std::string CaFile() const { return certificate_.CertFile(); }
    const std::string& UserName() const { return account_.name; }
    /// What the client passes as PASSWORD (and the server keeps): the login digest of the account.
    const std::string& Digest() const { return account_.digest; }

    /// Waits until a client logged in and registered for pushes. The server answers from its construction on, so
    /// a client started after it logs in at its first try; the bound is for a start on a busy machine.
    bool WaitForLogin(int timeoutMs = 90000) const;

private:
    StandinCertificate certificate_;
    StandinAccount account_;
    std::unique_ptr<PetServerStandin> server_;
};
