/*
 * Makes a new temporary folder, then has the openssl command write a self-signed key and
 * certificate into it; the destructor deletes the folder with its contents.
 */
#include "platform/tetherline/standin/StandinCertificate.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

StandinCertificate::StandinCertificate()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "petserver-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so folder_ is taken from the edited pattern.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder for the certificate");
    folder_ = pattern;
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
                                " -keyout '" +
                                KeyFile() + "' -out '" + CertFile() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("openssl could not make a test certificate");
}

StandinCertificate::~StandinCertificate()
{
    // Removal errors go into ignored instead of being thrown from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
