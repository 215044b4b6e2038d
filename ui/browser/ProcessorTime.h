#pragma once

/// The processor time of a process, read from /proc: the time its threads ran, and the time they wanted, which
/// adds the time they waited, ready, for a processor to run on. A process that would run all the time wants a
/// whole processor however busy the machine is and however low its priority, while one that waits for input
/// or a timer wants none.
class ProcessorTime
{
public:
    /// Seconds every thread pid has had ran, ended ones too; -1 when it cannot be read (the process is gone).
    static double RanSeconds(long pid);
    /// RanSeconds and the time pid's living threads waited for a processor; -1 when it cannot be read.
    static double WantedSeconds(long pid);
};
