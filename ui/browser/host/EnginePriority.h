#pragma once
#include <QObject>
#include <QTimer>

/// Holds every process below the web host (the engine's zygotes, the pages' renderers, its helpers) ten steps
/// of `nice` below the host, checked once a second: whatever a page does, the pet's frames get the processor
/// first. The host itself keeps the client's priority, so that it answers the client on a busy machine. A
/// process is only ever lowered (the engine sets some priorities itself, as root even raising them).
class EnginePriority : public QObject
{
public:
    static constexpr int kLower = 10;

    EnginePriority();

    /// One look over the processes below the host; the timer calls it every second.
    void Check();

private:

    QTimer timer_;
    int niceness_; // the engine's processes' nice value
};
