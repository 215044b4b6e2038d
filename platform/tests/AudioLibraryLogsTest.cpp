/*
 * Checks that QuietAudioLibraryLogs stops OpenAL's ALSA backend from printing to stderr on a
 * machine without a sound device. Each attempt runs in a forked child whose stderr goes into a
 * pipe, so the library's process-wide state and output stay out of the test process. The test
 * compares a loud child against a quieted one.
 */
#include "platform/AudioLibraryLogs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
// What a child process that opens OpenAL's default ALSA device writes to stderr, quieted first or not.
std::string StderrOfOpeningAlsa(bool quiet)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0)
    {
        // The child's stderr now feeds the pipe. It closes its copy of the read end so the parent
        // is the only reader.
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        // Forces the ALSA backend and drops any inherited log level, so the outcome does not
        // depend on the caller's environment.
        setenv("ALSOFT_DRIVERS", "alsa", 1);
        unsetenv("ALSOFT_LOGLEVEL");
        // Quieting happens before dlopen, so it is in place before the library starts.
        if (quiet)
            QuietAudioLibraryLogs();
        void* openal = dlopen("libopenal.so.1", RTLD_NOW);
        using OpenDevice = void* (*)(const char*);
        using CloseDevice = char (*)(void*);
        auto open = openal ? reinterpret_cast<OpenDevice>(dlsym(openal, "alcOpenDevice")) : nullptr;
        auto shut = openal ? reinterpret_cast<CloseDevice>(dlsym(openal, "alcCloseDevice")) : nullptr;
        if (open && shut)
        {
            if (void* device = open(nullptr))
                shut(device);
        }
        // _exit skips atexit handlers and stdio flushing inherited from the test process, so the
        // child writes nothing extra.
        _exit(0);
    }
    // The parent closes its write end. Otherwise read would never see end-of-file after the child
    // exits.
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return text;
}
} // namespace

TEST(AudioLibraryLogsTest, OpeningSoundOnAMachineWithoutACardPrintsNothing)
{
    const std::string loud = StderrOfOpeningAlsa(false);
    // An empty loud run means there is nothing to suppress here, so a quiet run proves nothing.
    if (loud.empty())
        GTEST_SKIP() << "OpenAL opened a device here (or is missing): nothing to quiet";
    EXPECT_EQ("", StderrOfOpeningAlsa(true));
}
