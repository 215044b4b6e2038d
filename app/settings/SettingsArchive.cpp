/*
 * Turns a CSystemSetting into the settings archive bytes and back, and converts those bytes to and
 * from their on-disk line-end form. Encode drives a Writer that appends little-endian fields.
 * Decode checks the fixed header with ReadHeader, then runs one reader step per field in the same
 * order that Encode writes them, so the two sequences must change together. A Reader step fails on
 * short input or on an impossible value, and Decode stops at the first failure. ToDisk is applied
 * after Encode, and FromDisk before Decode.
 */
#include "app/settings/SettingsArchive.h"

#include "app/settings/CSystemSetting.h"

#include <cstring>
#include <functional>

namespace
{
const char kSignature[] = "serialization::archive";
constexpr std::uint32_t kSignatureLength = 22;
constexpr std::uint8_t kLibraryVersion = 5;
constexpr std::uint8_t kTypeSizes[4] = {4, 4, 4, 8}; // int, long, float, double as the file was written

class Writer
{
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void flag(bool v) { u8(v ? 1 : 0); }
    // Little-endian: 0x01020304 goes out as 04 03 02 01.
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // Length-prefixed with a 32-bit count and no terminator, so "ab" takes six bytes: 02 00 00 00
    // 'a' 'b'.
    void text(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // The two preamble bytes precede only the UserAccent that `first` marks. Later accounts carry
    // just the name and the stored password, and Reader::account must be given the same `first`
    // choice.
    void account(const UserAccent& a, bool first)
    {
        if (first)
        {
            u8(0); // tracking level
            u8(0); // class version
        }
        text(a.name);
        text(a.storedPassword);
    }
    std::vector<std::uint8_t> bytes;
};

/// Reads the archive; every read fails once the input is exhausted or a value is impossible.
class Reader
{
public:
    explicit Reader(const std::vector<std::uint8_t>& b) : bytes_(b) {}

    // At the end of the input this returns false and leaves v unchanged.
    bool u8(std::uint8_t& v)
    {
        if (pos_ >= bytes_.size())
            return false;
        v = bytes_[pos_++];
        return true;
    }
    // Only 0 and 1 are accepted; any other byte counts as damage.
    bool flag(bool& v)
    {
        std::uint8_t b = 0;
        if (!u8(b) || b > 1)
            return false;
        v = b != 0;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (bytes_.size() - pos_ < 4 || pos_ > bytes_.size())
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(bytes_[pos_++]) << (8 * i);
        return true;
    }
    bool i32(int& v)
    {
        std::uint32_t u = 0;
        if (!u32(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    // The length is checked against the bytes left before anything is copied, so an oversized
    // length fails without allocating.
    bool text(std::string& s)
    {
        std::uint32_t n = 0;
        if (!u32(n) || n > bytes_.size() - pos_)
            return false;
        s.assign(bytes_.begin() + static_cast<long>(pos_), bytes_.begin() + static_cast<long>(pos_ + n));
        pos_ += n;
        return true;
    }
    // Tracking level and class version must both be zero, the only values Writer emits.
    bool preamble()
    {
        std::uint8_t tracking = 0, version = 0;
        return u8(tracking) && u8(version) && tracking == 0 && version == 0;
    }
    bool account(UserAccent& a, bool first)
    {
        if (first && !preamble())
            return false;
        return text(a.name) && text(a.storedPassword);
    }
    std::size_t remaining() const { return bytes_.size() - pos_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

// Checks the header that Encode writes: the length 22, the signature text, the library version,
// the four type sizes, the byte-order value 1 and the settings object's preamble. Any difference
// rejects the file.
bool ReadHeader(Reader& r)
{
    std::string signature;
    std::uint32_t length = 0;
    if (!r.u32(length) || length != kSignatureLength)
        return false;
    signature.resize(length);
    for (char& c : signature)
    {
        std::uint8_t b = 0;
        if (!r.u8(b))
            return false;
        c = static_cast<char>(b);
    }
    std::uint8_t version = 0;
    if (signature != kSignature || !r.u8(version) || version != kLibraryVersion)
        return false;
    for (std::uint8_t expected : kTypeSizes)
    {
        std::uint8_t size = 0;
        if (!r.u8(size) || size != expected)
            return false;
    }
    int byteOrder = 0;
    return r.i32(byteOrder) && byteOrder == 1 && r.preamble();
}

// Reads the vector's preamble, its count and an item version (any value is accepted), then the
// accounts. The settings' list is replaced only when all of them were read. With 20 bytes left, at
// most 2 accounts pass the count check. firstAccountSeen tells the caller whether the UserAccent
// preamble was already consumed.
bool ReadAccounts(Reader& r, CSystemSetting& s, bool& firstAccountSeen)
{
    std::uint32_t count = 0, itemVersion = 0;
    if (!r.preamble() || !r.u32(count) || !r.u32(itemVersion))
        return false;
    // Every account takes at least its two length fields: a larger count is a damaged file.
    if (count > r.remaining() / 8)
        return false;
    std::vector<UserAccent> accounts(count);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!r.account(accounts[i], i == 0))
            return false;
    firstAccountSeen = count > 0;
    s.accounts = std::move(accounts);
    return true;
}
} // namespace

namespace SettingsArchive
{
// Writes the header, then the settings fields, the saved accounts, the current account and the
// remaining fields, in exactly the order Decode reads them.
std::vector<std::uint8_t> Encode(const CSystemSetting& s)
{
    Writer w;
    w.u32(kSignatureLength);
    w.bytes.insert(w.bytes.end(), kSignature, kSignature + kSignatureLength);
    w.u8(kLibraryVersion);
    for (std::uint8_t size : kTypeSizes)
        w.u8(size);
    w.i32(1);
    w.u8(0); // tracking level of the settings object
    w.u8(0); // its class version

    w.flag(s.ogre);
    w.flag(s.savePassword);
    w.flag(s.autoLogin);
    w.i32(s.doNotDisturb);
    w.flag(s.autoMode);
    // These two zero bytes are the accounts vector's tracking level and class version, read back
    // by the preamble check in ReadAccounts. The count and a zero item version follow.
    w.u8(0);
    w.u8(0);
    w.u32(static_cast<std::uint32_t>(s.accounts.size()));
    w.u32(0);
    for (std::size_t i = 0; i < s.accounts.size(); ++i)
        w.account(s.accounts[i], i == 0);
    // The current account carries the UserAccent preamble only when no account came before it.
    // With two saved accounts it follows accounts[1] bare; with none it opens with the two zero
    // bytes.
    w.account(s.currentAccount, s.accounts.empty());
    w.flag(s.logging);
    w.i32(s.sizePreset);
    w.i32(s.timeChoice);
    w.flag(s.autostart);
    w.flag(s.skipExitDialog);
    w.i32(s.dogType);
    w.i32(s.coatIndex);
    w.flag(s.mute);
    return w.bytes;
}

ReadResult Decode(const std::vector<std::uint8_t>& bytes, CSystemSetting& s)
{
    // Fields read before a failure stay in `s`; the later ones keep whatever values `s` already
    // had.
    Reader r(bytes);
    if (!ReadHeader(r))
        return ReadResult::BadHeader;

    bool firstAccountSeen = false;
    // Each field is taken only once it was read whole; the first failure stops the reading.
    const std::function<bool()> fields[] = {
        [&] { return r.flag(s.ogre); },
        [&] { return r.flag(s.savePassword); },
        [&] { return r.flag(s.autoLogin); },
        [&]
        {
            // Read into a local, so doNotDisturb is left untouched when the four bytes are
            // missing.
            int v = 0;
            return r.i32(v) && (s.doNotDisturb = v, true);
        },
        [&] { return r.flag(s.autoMode); },
        [&] { return ReadAccounts(r, s, firstAccountSeen); },
        [&]
        {
            UserAccent a;
            // Mirrors Encode: the preamble is expected here only when ReadAccounts found no
            // account.
            if (!r.account(a, !firstAccountSeen))
                return false;
            s.currentAccount = a;
            return true;
        },
        [&] { return r.flag(s.logging); },
        [&]
        {
            int v = 0;
            return r.i32(v) && (s.sizePreset = v, true);
        },
        [&]
        {
            int v = 0;
            return r.i32(v) && (s.timeChoice = v, true);
        },
        [&] { return r.flag(s.autostart); },
        [&] { return r.flag(s.skipExitDialog); },
        [&]
        {
            int v = 0;
            return r.i32(v) && (s.dogType = v, true);
        },
        [&]
        {
            int v = 0;
            return r.i32(v) && (s.coatIndex = v, true);
        },
        [&] { return r.flag(s.mute); },
    };
    for (const auto& read : fields)
        if (!read())
            return ReadResult::Incomplete;
    return ReadResult::Complete;
}

// A CR is inserted before every LF byte wherever it falls, including inside integers and names: 0A
// becomes 0D 0A.
std::vector<std::uint8_t> ToDisk(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + 8);
    for (std::uint8_t b : bytes)
    {
        if (b == 0x0A)
            out.push_back(0x0D);
        out.push_back(b);
    }
    return out;
}

// Only a CR directly followed by LF is dropped; a lone CR, or one at the very end, stays. ToDisk
// turns an encoded CR LF into CR CR LF, and this loop gives CR LF back, so the output matches what
// Encode wrote.
std::vector<std::uint8_t> FromDisk(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == 0x0D && i + 1 < bytes.size() && bytes[i + 1] == 0x0A)
            continue;
        out.push_back(bytes[i]);
    }
    return out;
}
} // namespace SettingsArchive
