// A library that loads but exports no factory: the loader must skip it.
#include "app/plugins/PluginEntry.h"

HL_PLUGIN_EXPORT int NotAFactory()
{
    return 1;
}
