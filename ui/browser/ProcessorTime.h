#pragma once

/// The processor time a process has wanted so far, read from /proc: the time it ran and the time it waited,
/// ready, for a processor to run on. A process that would run all the time wants a whole processor however
/// busy the machine is and however low its priority, while one that waits for input or a timer wants none.
class ProcessorTime
{
public:
    /// Seconds pid has wanted a processor since it started; -1 when it cannot be read (the process is gone).
    static double WantedSeconds(long pid);
};
