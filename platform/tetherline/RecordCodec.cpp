/*
 * Turns the pet records into frame payloads and back. Users and dogs go as their raw fixed-size
 * bytes, and on reading their texts are cut so they end inside their arrays. Messages go field by
 * field with length-checked texts, since a whole message record is 65816 bytes.
 */
#include "platform/tetherline/RecordCodec.h"

#include <cstring>

namespace
{
// Each message takes 64 KB in memory: a list is kept small so that a frame cannot make the client reserve
// hundreds of megabytes.
constexpr std::uint32_t kMaxMessages = 64;

// A text that fills its whole array loses its last character: a name of 256 bytes with no zero
// comes back as 255 characters.
template <std::size_t N> void Terminate(char (&text)[N])
{
    text[N - 1] = '\0';
}

// Throws unless the text fits together with its terminator: a 255-byte title fits title[256], but
// a 256-byte one does not.
template <std::size_t N> void CopyText(char (&out)[N], const std::string& text)
{
    if (text.size() >= N)
        throw WireError("text of " + std::to_string(text.size()) + " bytes does not fit its field");
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
}
} // namespace

namespace RecordCodec
{
void Write(WireWriter& w, const PetUser& user)
{
    w.Bytes(&user, sizeof user);
}

void Read(WireReader& r, PetUser& user)
{
    r.Bytes(&user, sizeof user);
    Terminate(user.name);
    Terminate(user.passwordDigest);
}

void WriteDogs(WireWriter& w, const std::vector<PetDog>& dogs)
{
    // Dogs go as a 32-bit count followed by the 616 bytes of each record.
    w.U32(static_cast<std::uint32_t>(dogs.size()));
    for (const PetDog& dog : dogs)
        w.Bytes(&dog, sizeof dog);
}

std::vector<PetDog> ReadDogs(WireReader& r)
{
    std::vector<PetDog> dogs(r.Count(sizeof(PetDog)));
    for (PetDog& dog : dogs)
    {
        r.Bytes(&dog, sizeof dog);
        Terminate(dog.name);
        Terminate(dog.firstLine);
        Terminate(dog.statusText);
    }
    return dogs;
}

void WriteMessages(WireWriter& w, const std::vector<PetMessage>& messages)
{
    w.U32(static_cast<std::uint32_t>(messages.size()));
    for (const PetMessage& m : messages)
    {
        w.U8(m.type);
        // A text goes without its terminator, up to its first zero byte or the end of its array.
        w.Text(std::string(m.title, strnlen(m.title, sizeof m.title)));
        w.Text(std::string(m.body, strnlen(m.body, sizeof m.body)));
        w.I16(m.displayTime);
    }
}

std::vector<PetMessage> ReadMessages(WireReader& r)
{
    // The smallest message takes 11 bytes: type, two empty texts and the display time.
    const std::uint32_t count = r.Count(11);
    // 64 messages take 64 × 65816 = 4212224 bytes; a count of 65 or more throws before anything is
    // allocated.
    if (count > kMaxMessages)
        throw WireError("a list of " + std::to_string(count) + " messages is more than one frame may carry");
    std::vector<PetMessage> messages(count);
    for (PetMessage& m : messages)
    {
        m.type = r.U8();
        CopyText(m.title, r.Text(sizeof m.title - 1));
        CopyText(m.body, r.Text(sizeof m.body - 1));
        m.displayTime = r.I16();
    }
    return messages;
}
} // namespace RecordCodec
