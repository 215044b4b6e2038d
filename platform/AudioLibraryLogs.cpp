#include "platform/AudioLibraryLogs.h"

#include <dlfcn.h>

#include <cstdlib>

namespace
{
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void QuietAudioLibraryLogs()
{
    // OpenAL Soft reads its log level once, when it is loaded.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads ALSA at run time and leaves ALSA's error handler printing to stderr. Loading it here,
    // and keeping it loaded, lets the handler be replaced before OpenAL Soft gets the same library.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr)
        return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}
