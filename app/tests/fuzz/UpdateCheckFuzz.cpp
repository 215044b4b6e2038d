// The bytes are the web server's answer to the update check (read up to its limit, as the HTTP client
// does). Any answer leaves the client running with a definite verdict.
#include "app/system/CSystem.h"
#include "platform/Services.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
class CannedHttp : public hl::IHttpClient
{
public:
    hl::HttpResponse get(const std::string&, const std::string&, std::size_t maxBytes, long) override
    {
        hl::HttpResponse r;
        r.ok = true;
        r.status = 200;
        r.body = body.substr(0, maxBytes);
        return r;
    }
    std::string body;
};

struct Fixture
{
    Fixture()
    {
        hl::Services s = hl::Services::current();
        s.http = &http;
        s.clock = &clock;
        hl::Services::install(s);
    }
    CannedHttp http;
    hl::ManualClock clock;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    f.http.body.assign(reinterpret_cast<const char*>(data), size);
    CSystem system("/opt/pet/Binaries", "http://127.0.0.1:1");
    // An answer the check could not read asks for no update.
    if (system.IsUpdateNeeded() && !system.IsUpdateCheckOk())
        std::abort();
    return 0;
}
