#pragma once
#include "platform/UrlOpener.h"

#include <string>

namespace hl
{
/// Opens Patchwarden's reports: "tumblekin://" URLs go straight to the running pet window as the 1028-byte
/// WM_COPYDATA the scheme handler would deliver (no desktop registration needed, no program started per
/// percentage); other URLs go to the fallback opener.
class ClientUrlOpener : public IUrlOpener
{
public:
    explicit ClientUrlOpener(IUrlOpener& fallback) : fallback_(fallback) {}
    /// False when no pet window listens (the report is dropped, as a handler without a window drops it).
    bool open(const std::string& url) override;

private:
    IUrlOpener& fallback_;
};
} // namespace hl
