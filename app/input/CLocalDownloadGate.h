#pragma once
#include "app/input/IDownloadGate.h"

class CMessageSystem;

/// The gate while no download can be started: files that are present answer at once; a request for a
/// missing file is refused with a console line and never answered.
class CLocalDownloadGate : public IDownloadGate
{
public:
    /// The bus outlives the gate. `contentFolder` ends in '/' (or is empty for the working directory).
    CLocalDownloadGate(CMessageSystem& bus, std::string contentFolder);
    void Request(const std::string& files, int requesterId, const ParamList& params) override;

private:
    CMessageSystem& bus_;
    std::string contentFolder_;
};
