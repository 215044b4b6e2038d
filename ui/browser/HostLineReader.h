#pragma once
#include <QByteArray>

#include <cstddef>
#include <deque>

/// The lines of the channel between the client and its web host, read as they come: none longer than a bound
/// is kept. A longer line is let go as its bytes arrive (whether or not its end ever comes) and counted, so
/// what one side sends can never make the other hold more than the bound and a few lines.
class HostLineReader
{
public:
    explicit HostLineReader(std::size_t maxLineBytes) : maxLine_(maxLineBytes) {}

    /// Takes the next bytes of the channel.
    void Add(const QByteArray& bytes);
    /// The next whole line (without its newline); false when none is ready. Lines may be taken while others are
    /// still added: a line's handler may run a nested event loop that reads on.
    bool Next(QByteArray& line);
    /// Lines let go for their length since the last call.
    std::size_t TakeRefused();
    void Clear();

private:
    std::size_t maxLine_;
    QByteArray partial_;    // the start of the line not yet ended
    bool skipping_ = false; // inside a line that is already too long
    std::deque<QByteArray> lines_;
    std::size_t refused_ = 0;
};
