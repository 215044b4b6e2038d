/*
 * Holds the process-wide Services set: current() builds the defaults once on first use, and
 * install copies a new set in and hands back the old one.
 */
#include "platform/Services.h"

namespace hl
{
namespace
{
Services makeDefaults()
{
    // The real implementations live as long as the process.
    static SystemClock clock;
    static LcgRandom random;
    static PosixProcessStarter processes;
    static XdgUrlOpener urls;
    static ConsoleMessageBox messageBox;
    static CurlHttpClient http;
    Services s;
    s.clock = &clock;
    s.random = &random;
    s.processes = &processes;
    s.urls = &urls;
    s.messageBox = &messageBox;
    s.http = &http;
    return s;
}
} // namespace

Services& Services::current()
{
    // Initialized once, thread-safely under C++11; install assigns into this same object.
    static Services services = makeDefaults();
    return services;
}

Services Services::install(const Services& s)
{
    Services previous = current();
    current() = s;
    return previous;
}
} // namespace hl
