#pragma once
#include <string>

namespace hl
{
/// The answer of one HTTP GET.
struct HttpResponse
{
    bool ok = false;   ///< the request completed (any status)
    long status = 0;   ///< HTTP status code
    std::string body;  ///< at most the requested number of bytes
    std::string error; ///< why it failed, when !ok
};

/// HTTP GET (WinINet's InternetOpenUrl and one read).
class IHttpClient
{
public:
    virtual ~IHttpClient() = default;
    /// Reads at most maxBytes of the body; bypasses caches. timeoutMs bounds the whole request.
    virtual HttpResponse get(const std::string& url, const std::string& userAgent, std::size_t maxBytes,
                             long timeoutMs = 10000) = 0;
};

/// libcurl.
class CurlHttpClient : public IHttpClient
{
public:
    HttpResponse get(const std::string& url, const std::string& userAgent, std::size_t maxBytes,
                     long timeoutMs) override;
};
} // namespace hl
