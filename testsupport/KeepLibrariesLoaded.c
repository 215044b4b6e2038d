/* Preloaded into the sanitizer build's test processes only (scripts/test with HL_ASAN=1). The GL driver and the
   engine's plug-ins are unloaded before the leak check at exit, and a leak report from an unloaded library names
   no module: it could neither be read nor matched by scripts/lsan.supp. dlclose leaves those libraries loaded and
   unloads every other one as usual (the plug-in tests watch their own libraries unload). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int KeptLoaded(void* handle)
{
    struct link_map* map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return 0;
    return strstr(map->l_name, "/dri/") != NULL || strstr(map->l_name, "/OGRE/") != NULL;
}

int dlclose(void* handle)
{
    static int (*next)(void*) = NULL;
    if (!next)
        next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    if (KeptLoaded(handle))
        return 0;
    return next(handle);
}
