#pragma once
#include <memory>
#include <string>

namespace hl
{
/// The MD5 digest (RFC 1321) of a byte stream, fed in pieces.
class MD5
{
public:
    MD5();
    ~MD5();
    MD5(const MD5&) = delete;
    MD5& operator=(const MD5&) = delete;

    /// Adds bytes; throws std::logic_error after finalize().
    void update(const unsigned char* data, unsigned length);
    void update(const std::string& bytes);
    /// Ends the stream; further calls do nothing.
    MD5& finalize();
    /// The 32 lower-case hexadecimal digits of the digest (finalizes first when still open).
    std::string hex_digest();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace hl
