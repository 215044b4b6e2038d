#pragma once
#include <string>

/// A self-signed certificate for 127.0.0.1 and localhost made with the openssl command in a new temporary
/// folder, removed again by the destructor. The certificate doubles as the client's CA file.
class StandinCertificate
{
public:
    /// Throws std::runtime_error when the openssl command fails.
    StandinCertificate();
    ~StandinCertificate();
    StandinCertificate(const StandinCertificate&) = delete;
    StandinCertificate& operator=(const StandinCertificate&) = delete;

    const std::string& Folder() const { return folder_; }
    std::string CertFile() const { return folder_ + "/cert.pem"; }
    std::string KeyFile() const { return folder_ + "/key.pem"; }

private:
    std::string folder_;
};
