#pragma once
#include "app/plugins/CMessageProxy.h"
#include "app/plugins/CPluginUI.h"

/// The one symbol a plug-in library exports, under this plain name: it receives the client's message proxy and
/// returns the plug-in object (or null to decline). The client owns the object from then on.
#define HL_PLUGIN_FACTORY_NAME "Create"

using PluginFactory = CPluginUI* (*)(CMessageProxy* proxy);

/// Marks the factory in a plug-in library built with hidden visibility:
///   HL_PLUGIN_EXPORT CPluginUI* Create(CMessageProxy* proxy) { ... }
#define HL_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
