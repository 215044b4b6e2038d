#pragma once

namespace hl
{
/// The token Patchwarden appends to the client's command line; a client started without it hands over to
/// Patchwarden. Both programs must hold the same value.
inline const char* const kLaunchMarker = "{6F1C2A4E-3B7D-4E59-9A08-C5D2E1F7B364}";
} // namespace hl
