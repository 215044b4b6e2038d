/*
 * Implements the process-wide message bus: a mutex-guarded queue of ActionMessage, a count per id
 * with a running total and a pending flag, and the registered handlers. Posting appends a message
 * and raises its count and the total. Only ConsumeMessage lowers them and ResetCounts clears them,
 * so RemoveMessageAt and PopFront leave the counts alone. HasMessage and FindMessage answer from
 * the counts, and Dispatch runs the handlers, then the frame handler, only while something is
 * pending.
 */
#include "bus/CMessageSystem.h"

#include "bus/BaseAction.h"

#include <algorithm>
#include <charconv>
#include <loki/Singleton.h>
#include <string>

namespace
{
bool IsStorableId(int id)
{
    // Storable ids run from 1 to kMessageCount - 1, which keeps counts_[id] in range.
    return id > 0 && id < CMessageSystem::kMessageCount;
}

// Six significant digits like the "%g" conversion, with the exponent widened to at least three digits
// ("1e+006"), the way the handlers and the scripts have always read these numbers.
std::string FormatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    // Text without an exponent is returned as is. For "1e+06", e = 1 and there are 2 exponent
    // digits, so one '0' goes in at index 3, giving "1e+006".
    if (e == std::string::npos || e + 2 > text.size())
        return text;
    const std::size_t digits = text.size() - (e + 2);
    if (digits < 3)
        text.insert(e + 2, 3 - digits, '0');
    return text;
}

std::string FormatOne(char code, va_list& values)
{
    switch (code)
    {
    case 'd':
    case 'i':
    case 'n':
        // 'n' is read as an int value and formatted like 'd'.
        return std::to_string(va_arg(values, int));
    case 'e':
    case 'f':
        return FormatDouble(va_arg(values, double));
    case 'p':
    case 'P':
    case 'x':
        // These codes are printed in unsigned decimal, not in hex.
        return std::to_string(va_arg(values, unsigned int));
    case 's':
    case 'S':
    {
        const char* text = va_arg(values, const char*);
        // A null string gives an empty parameter.
        return text ? std::string(text) : std::string();
    }
    default:
        // An unknown code reads no argument and adds an empty parameter.
        return std::string();
    }
}
} // namespace

CMessageSystem::CMessageSystem() = default;

CMessageSystem::~CMessageSystem()
{
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.clear();
    frameHandler_ = nullptr;
    queue_.clear();
    ResetCountsLocked();
}

CMessageSystem& CMessageSystem::Instance()
{
    return Loki::SingletonHolder<CMessageSystem>::Instance();
}

ParamList CMessageSystem::BuildParams(const char* format, va_list values)
{
    ParamList params;
    if (!format)
        return params;
    // Reads from a copy so the caller's va_list is left as it was. Only back-to-back "%c" pairs
    // count: "%s%d" gives two parameters, while "%s %d" stops at the space after the first.
    va_list cursor;
    va_copy(cursor, values);
    // A '%' followed by the terminating NUL has no code and ends the format like any other non-'%'.
    for (const char* p = format; p[0] == '%' && p[1] != '\0'; p += 2)
        params.push_back(FormatOne(p[1], cursor));
    va_end(cursor);
    return params;
}

bool CMessageSystem::Post(const int& id, const char* format, ...)
{
    va_list values;
    va_start(values, format);
    ParamList params = BuildParams(format, values);
    va_end(values);
    return PostWithParams(id, params);
}

bool CMessageSystem::PostNoParams(const int& id)
{
    return PostWithParams(id, ParamList());
}

bool CMessageSystem::PostWithParams(const int& id, const ParamList& params)
{
    // Posting never fails. An id no handler takes (0 included) is dropped here rather than stored as 0,
    // where it would end every handler's scan and hold up the messages behind it.
    if (!IsStorableId(id))
        return true;
    ActionMessage message(id, params);
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(message));
    // Setting pending_ is what lets the next Dispatch run the handlers.
    ++counts_[id];
    ++total_;
    pending_ = true;
    return true;
}

bool CMessageSystem::HasMessage(const int& id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Out-of-range ids fall back to slot 0, which posting never raises, so they report no message.
    const int slot = (id >= 0 && id < kMessageCount) ? id : 0;
    return counts_[slot] != 0;
}

bool CMessageSystem::FindMessage(const int& id, ParamList& params) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int slot = (id >= 0 && id < kMessageCount) ? id : 0;
    if (counts_[slot] == 0)
        return false;
    const auto it =
        std::find_if(queue_.begin(), queue_.end(), [&](const ActionMessage& message) { return message.id == id; });
    if (it != queue_.end())
        params = it->params;
    return true;
}

bool CMessageSystem::CheckAndConsume(const int& id)
{
    const bool found = HasMessage(id);
    ConsumeMessage(id);
    return found;
}

bool CMessageSystem::FindAndConsume(const int& id, ParamList& params)
{
    const bool found = FindMessage(id, params);
    ConsumeMessage(id);
    return found;
}

void CMessageSystem::ConsumeMessage(const int& id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ConsumeLocked(id);
}

void CMessageSystem::ConsumeLocked(int id)
{
    const int slot = (id >= 0 && id < kMessageCount) ? id : 0;
    if (counts_[slot] != 0)
        --counts_[slot];
    // The total never stays below 0, and reaching 0 clears pending_, so Dispatch then skips the
    // handlers.
    if (--total_ <= 0)
    {
        pending_ = false;
        total_ = 0;
    }
}

int CMessageSystem::GetMessageAt(int index, ParamList& params) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= queue_.size())
        return 0;
    const ActionMessage& message = queue_[index];
    params = message.params;
    return message.id;
}

int CMessageSystem::RemoveMessageAt(int index, ParamList& params)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= queue_.size())
        return 0;
    ActionMessage& message = queue_[index];
    const int id = message.id;
    // Posting never stores id 0, so a 0 here returns like an out-of-range index.
    if (id == 0)
        return 0;
    params = std::move(message.params);
    // Erasing shifts the later messages down one place, which is why ScanQueue keeps its index
    // after a removal.
    queue_.erase(queue_.begin() + index);
    return id;
}

int CMessageSystem::PopFront(ParamList& params)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return 0;
    const int id = queue_.front().id;
    // Takes the message without consuming its count.
    params = std::move(queue_.front().params);
    queue_.pop_front();
    return id;
}

int CMessageSystem::PeekLast(ParamList& params) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return 0;
    params = queue_.back().params;
    return queue_.back().id;
}

void CMessageSystem::AddHandler(BaseAction* handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Null handlers and handlers already in the list are ignored.
    if (handler && std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end())
        handlers_.push_back(handler);
}

void CMessageSystem::RemoveHandler(BaseAction* handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void CMessageSystem::SetFrameHandler(BaseAction* handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    frameHandler_ = handler;
}

void CMessageSystem::Dispatch()
{
    std::vector<BaseAction*> order;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Nothing runs while pending_ is clear, even if messages are queued, as after ResetCounts.
        if (!pending_)
            return;
        // The list is copied and the lock released before any handler runs, so handlers can post,
        // consume or register without blocking on the same mutex.
        order = handlers_;
        if (frameHandler_)
            order.push_back(frameHandler_);
    }
    for (BaseAction* handler : order)
        handler->ProcessMessages(this);
}

void CMessageSystem::ResetCounts()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ResetCountsLocked();
}

void CMessageSystem::ResetCountsLocked()
{
    counts_.fill(0);
    total_ = 0;
    pending_ = false;
}

int CMessageSystem::QueueLength() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(queue_.size());
}
