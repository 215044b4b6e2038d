/*
 * Splits incoming bytes at newlines into whole lines, keeping the unfinished tail between calls
 * and dropping any line that grows past the bound.
 */
#include "ui/browser/HostLineReader.h"

void HostLineReader::Add(const QByteArray& bytes)
{
    qsizetype from = 0;
    while (from < bytes.size())
    {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        if (!skipping_)
        {
            // The newline is not counted: with a bound of 10, a kept start of 6 bytes plus 5 more
            // makes 11 and the line is dropped, while exactly 10 is kept.
            if (static_cast<std::size_t>(partial_.size() + (stop - from)) > maxLine_)
            {
                // Counted once, when it grows past the bound; the rest of it goes unread.
                ++refused_;
                skipping_ = true;
                partial_ = QByteArray();
            }
            else
                partial_.append(bytes.constData() + from, stop - from);
        }
        // No newline yet: the tail waits for the next Add.
        if (end < 0)
            return;
        // A dropped line ends here, and the next one starts clean.
        if (!skipping_)
            lines_.push_back(partial_);
        partial_.clear();
        skipping_ = false;
        from = end + 1;
    }
}

bool HostLineReader::Next(QByteArray& line)
{
    if (lines_.empty())
        return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

std::size_t HostLineReader::TakeRefused()
{
    const std::size_t refused = refused_;
    refused_ = 0;
    return refused;
}

void HostLineReader::Clear()
{
    partial_ = QByteArray();
    skipping_ = false;
    lines_.clear();
    refused_ = 0;
}
