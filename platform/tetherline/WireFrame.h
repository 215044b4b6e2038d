#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

/// A frame that breaks the protocol: too long, cut short, or of an unknown kind.
class WireError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The frame kinds of the pet protocol. Requests that wait for an answer carry a request number first.
enum class FrameType : std::uint8_t
{
    Login = 1,          // u32 request, name, digest
    ReLogin = 2,        // u32 request, name, digest
    CheckLogin = 3,     // u32 request, name
    Logout = 4,         // i64 user id
    SendText = 5,       // text
    FetchPets = 6,      // u32 request, i64 user id
    SendAction = 7,     // u32 request, i64 dog id, i32 code
    Register = 8,       // i64 user id
    LoginResult = 101,  // u32 request, i32 result, PetUser bytes
    CheckResult = 102,  // u32 request, i32 alive
    Pets = 103,         // u32 request, i32 result, u32 count, PetDog bytes each
    ActionResult = 104, // u32 request, i32 result
    PushPets = 110,     // u32 count, PetDog bytes each
    PushMessages = 111, // u32 count, then per message: u8 type, title, body, i16 display time
    PushCommand = 112,  // name, text
    PushElsewhere = 113,
    PushNotify = 114,
};

/// Frame layout on the link: u32 little-endian length of what follows, u8 kind, payload.
struct WireFrame
{
    /// The length prefix; the kind byte that follows counts as the first byte of the body.
    static constexpr std::size_t kHeaderSize = 4;
    static constexpr std::uint32_t kMaxLength = 4u << 20;
    static constexpr std::uint32_t kMaxText = 65536;
    static constexpr std::uint32_t kMaxRecords = 4096;

    FrameType type{};
    std::vector<std::uint8_t> payload;

    /// Header and payload as sent.
    std::vector<std::uint8_t> Encode() const;
    /// The length a header announces (kind byte included); WireError when it is 0 or too long.
    static std::uint32_t ParseLength(const std::uint8_t* header);
    static bool IsKnown(std::uint8_t type);
};

/// Appends little-endian fields to a payload.
class WireWriter
{
public:
    WireWriter& U8(std::uint8_t v);
    WireWriter& U32(std::uint32_t v);
    WireWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    WireWriter& I16(std::int16_t v);
    WireWriter& I64(std::int64_t v);
    WireWriter& Text(const std::string& s);
    WireWriter& Bytes(const void* data, std::size_t size);
    std::vector<std::uint8_t>& Payload() { return payload_; }

private:
    std::vector<std::uint8_t> payload_;
};

/// Reads little-endian fields; every read checks the bounds and throws WireError.
class WireReader
{
public:
    explicit WireReader(const std::vector<std::uint8_t>& payload) : data_(payload) {}
    std::uint8_t U8();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int16_t I16();
    std::int64_t I64();
    std::string Text(std::uint32_t maxLength = WireFrame::kMaxText);
    void Bytes(void* out, std::size_t size);
    /// A count of fixed-size items that must fit in what is left.
    std::uint32_t Count(std::size_t itemSize);
    void ExpectEnd() const;

private:
    const std::uint8_t* Take(std::size_t n);
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_ = 0;
};
