#pragma once
#include "app/input/IDownloadGate.h"

class CMessageSystem;

/// The gate through the content-file handler: posts the request as message 33.
class CBusDownloadGate : public IDownloadGate
{
public:
    /// The bus outlives the gate.
    explicit CBusDownloadGate(CMessageSystem& bus) : bus_(bus) {}
    void Request(const std::string& files, int requesterId, const ParamList& params) override;

private:
    CMessageSystem& bus_;
};
