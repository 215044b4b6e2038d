#pragma once
#include <stdexcept>
#include <string>

namespace hl
{
/// A failure inside a platform layer; keeps errno (or 0) and the library's own message.
class PlatformError : public std::runtime_error
{
public:
    PlatformError(const std::string& what, int errorCode = 0) : std::runtime_error(what), errorCode_(errorCode) {}
    int errorCode() const { return errorCode_; }

private:
    int errorCode_;
};
} // namespace hl
