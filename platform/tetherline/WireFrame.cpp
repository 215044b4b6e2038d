/*
 * Converts frames to and from the byte layout used on the link, and reads and writes payload
 * fields. All integers are little-endian. A header is a four-byte length that counts the kind byte
 * plus the payload. WireReader checks every read against the bytes left and throws WireError
 * instead of reading past the end.
 */
#include "platform/tetherline/WireFrame.h"

#include <cstring>

std::vector<std::uint8_t> WireFrame::Encode() const
{
    // The kind byte counts toward the length. For example, a 3-byte payload gives length 4: bytes
    // 04 00 00 00, then the kind, then the payload, 8 bytes in all.
    const auto length = static_cast<std::uint32_t>(payload.size() + 1);
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + 1 + payload.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.push_back(static_cast<std::uint8_t>(type));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::uint32_t WireFrame::ParseLength(const std::uint8_t* header)
{
    // The top byte is widened to uint32 before the shift, because shifting a promoted int by 24
    // would overflow for values of 0x80 and up.
    const std::uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (std::uint32_t(header[3]) << 24);
    // A length of 0 is rejected because the body must hold at least the kind byte. The upper bound
    // stops a peer from making the reader allocate up to 4 GiB.
    if (length == 0 || length > kMaxLength)
        throw WireError("frame length " + std::to_string(length) + " out of range");
    return length;
}

bool WireFrame::IsKnown(std::uint8_t type)
{
    // Requests 1–8, answers 101–104 and pushes 110–114, the values of FrameType.
    return (type >= 1 && type <= 8) || (type >= 101 && type <= 104) || (type >= 110 && type <= 114);
}

WireWriter& WireWriter::U8(std::uint8_t v)
{
    payload_.push_back(v);
    return *this;
}

WireWriter& WireWriter::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        payload_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

WireWriter& WireWriter::I16(std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    payload_.push_back(static_cast<std::uint8_t>(u));
    payload_.push_back(static_cast<std::uint8_t>(u >> 8));
    return *this;
}

WireWriter& WireWriter::I64(std::int64_t v)
{
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        payload_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
}

WireWriter& WireWriter::Text(const std::string& s)
{
    U32(static_cast<std::uint32_t>(s.size()));
    return Bytes(s.data(), s.size());
}

WireWriter& WireWriter::Bytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    payload_.insert(payload_.end(), p, p + size);
    return *this;
}

const std::uint8_t* WireReader::Take(std::size_t n)
{
    // Compared as remaining bytes rather than pos_ + n, so a very large n cannot wrap around and
    // pass the check.
    if (n > data_.size() - pos_)
        throw WireError("frame cut short");
    const std::uint8_t* p = data_.data() + pos_;
    pos_ += n;
    return p;
}

std::uint8_t WireReader::U8()
{
    return *Take(1);
}

std::uint32_t WireReader::U32()
{
    const std::uint8_t* p = Take(4);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::int16_t WireReader::I16()
{
    const std::uint8_t* p = Take(2);
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::int64_t WireReader::I64()
{
    const std::uint8_t* p = Take(8);
    std::uint64_t u = 0;
    // Builds the value from the most significant byte down, which undoes the little-endian order
    // of WireWriter::I64.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | p[i];
    return static_cast<std::int64_t>(u);
}

std::string WireReader::Text(std::uint32_t maxLength)
{
    const std::uint32_t n = U32();
    // The length is checked before Take, so an announced length above maxLength throws even if the
    // frame does hold that many bytes.
    if (n > maxLength)
        throw WireError("text of " + std::to_string(n) + " bytes too long");
    const std::uint8_t* p = Take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

void WireReader::Bytes(void* out, std::size_t size)
{
    std::memcpy(out, Take(size), size);
}

std::uint32_t WireReader::Count(std::size_t itemSize)
{
    const std::uint32_t n = U32();
    // The product is computed in 64 bits so that a large count times itemSize cannot wrap. For
    // example, 4000 items of 100 bytes need 400000 bytes left.
    if (n > WireFrame::kMaxRecords || std::uint64_t(n) * itemSize > data_.size() - pos_)
        throw WireError("record count " + std::to_string(n) + " does not fit the frame");
    return n;
}

void WireReader::ExpectEnd() const
{
    if (pos_ != data_.size())
        throw WireError("frame has trailing bytes");
}
