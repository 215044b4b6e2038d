#pragma once
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/MessageBox.h"
#include "platform/ProcessStarter.h"
#include "platform/Random.h"
#include "platform/UrlOpener.h"

namespace hl
{
/// The platform as the system's own classes reach it. Tests replace it wholesale with fakes.
struct Services
{
    IClock* clock = nullptr;
    IRandom* random = nullptr;
    IProcessStarter* processes = nullptr;
    IUrlOpener* urls = nullptr;
    IMessageBox* messageBox = nullptr;
    IHttpClient* http = nullptr;

    /// The services in force. Starts with the real implementations (a console message box until
    /// a GUI installs its own).
    static Services& current();
    /// Replaces the services in force; returns the previous set so a test can put it back.
    static Services install(const Services& s);
};

/// Puts a set of services in force for one scope (tests).
class ScopedServices
{
public:
    explicit ScopedServices(const Services& s) : previous_(Services::install(s)) {}
    ~ScopedServices() { Services::install(previous_); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services previous_;
};
} // namespace hl
