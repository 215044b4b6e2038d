/* Preloaded into the sanitizer build's test processes only (scripts/asan-env): dlclose leaves every library
   loaded. The GL driver and the engine's plug-ins are unloaded before the leak check at exit, and the leak
   report of an unloaded library names no module, so it could neither be read nor matched by scripts/lsan.supp. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
