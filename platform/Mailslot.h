#pragma once
#include "platform/PetWindowNames.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hl
{
/// The reading end of a mailslot "\\.\mailslot\NAME": a datagram socket <runtime>/mailslot-NAME.
class MailslotReader
{
public:
    /// Throws PlatformError when the slot cannot be bound (for example another reader owns it).
    explicit MailslotReader(const std::string& name);
    ~MailslotReader();
    MailslotReader(const MailslotReader&) = delete;
    MailslotReader& operator=(const MailslotReader&) = delete;

    /// The next message, waiting up to timeoutMs (0: do not wait). Empty when none arrived.
    std::optional<std::vector<char>> read(int timeoutMs);

private:
    int fd_ = -1;
    std::string path_;
    unsigned long inode_ = 0; ///< the socket file we bound, so that only it is removed
};

/// Largest message a slot carries; larger writes are refused.
constexpr std::size_t kMaxMailslotMessage = 64 * 1024;

/// Writes one message into the slot. False when nobody reads it (the message is dropped).
bool WriteMailslot(const std::string& name, const void* data, std::size_t size);

} // namespace hl
