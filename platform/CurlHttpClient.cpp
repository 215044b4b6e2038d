/*
 * Fetches one HTTP or HTTPS address with a new libcurl handle on each call. It follows up to five
 * redirects and keeps at most maxBytes of the body in the response.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace hl
{
namespace
{
struct BodySink
{
    std::string* body;
    std::size_t maxBytes;
    bool cut = false;
};

// When a chunk exceeds the room left, the part that fits is kept and 0 is returned, which stops
// libcurl with a write error. For example, with maxBytes 100, 90 bytes held and a 30-byte chunk,
// 10 bytes are appended.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = sink->maxBytes - sink->body->size();
    if (bytes <= room)
    {
        sink->body->append(data, bytes);
        return bytes;
    }
    // Enough read: keep what fits and end the transfer here (one read of a bounded buffer).
    sink->body->append(data, room);
    sink->cut = true;
    return 0;
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
} // namespace

// Redirects may lead only to http or https addresses. The status code is read even when the
// request fails.
HttpResponse CurlHttpClient::get(const std::string& url, const std::string& userAgent, std::size_t maxBytes,
                                 long timeoutMs)
{
    HttpResponse response;
    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
    {
        response.error = "curl_easy_init failed";
        return response;
    }

    // Always ask the origin: no cached answer may stand in for the server's current one.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    BodySink sink{&response.body, maxBytes};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    // A body cut at maxBytes counts as success, so the caller gets the first maxBytes bytes and ok
    // set.
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.cut))
    {
        response.ok = true;
        return response;
    }
    response.error = curl_easy_strerror(rc);
    return response;
}
} // namespace hl
