#pragma once
#include "platform/WindowMessage.h"

/// The pet window's procedure: the active 3D widget sees every message first; then the client's own
/// handling of the application messages.
class CPetWindowProcedure
{
public:
    LRESULT operator()(const hl::WindowMessage& message) const;
};
