// The bytes are what the pet server sends down the link: length-prefixed frames, each read the way the
// client's link and session read them. A malformed frame may only end the link with a WireError; every
// record read back must write out and read in again to the same record.
#include "platform/tetherline/RecordCodec.h"
#include "platform/tetherline/WireFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Aborts when the field has no zero byte inside its span, which would mean the reader let a text
// run to the end of its array; T is deduced as the array type, so sizeof gives the whole array.
template <class T> void RequireTerminated(const T& text)
{
    if (strnlen(text, sizeof text) == sizeof text)
        std::abort();
}

// Besides checking the texts, writes the dogs out and reads them back: the count must match and
// every 616-byte record must come back byte for byte, because dogs travel as their raw bytes.
void CheckDogs(const std::vector<PetDog>& dogs)
{
    for (const PetDog& dog : dogs)
    {
        RequireTerminated(dog.name);
        RequireTerminated(dog.firstLine);
        RequireTerminated(dog.statusText);
    }
    WireWriter w;
    RecordCodec::WriteDogs(w, dogs);
    WireReader r(w.Payload());
    const auto again = RecordCodec::ReadDogs(r);
    r.ExpectEnd();
    if (again.size() != dogs.size() ||
        (!dogs.empty() && std::memcmp(again.data(), dogs.data(), dogs.size() * sizeof(PetDog)) != 0))
        std::abort();
}

// Compared field by field rather than with memcmp, because only type, title, body and display time
// travel; reserved bytes and whatever follows a text's terminator are not written.
void CheckMessages(const std::vector<PetMessage>& messages)
{
    for (const PetMessage& m : messages)
    {
        RequireTerminated(m.title);
        RequireTerminated(m.body);
    }
    WireWriter w;
    RecordCodec::WriteMessages(w, messages);
    WireReader r(w.Payload());
    const auto again = RecordCodec::ReadMessages(r);
    r.ExpectEnd();
    if (again.size() != messages.size())
        std::abort();
    for (std::size_t i = 0; i < messages.size(); ++i)
        if (again[i].type != messages[i].type || again[i].displayTime != messages[i].displayTime ||
            std::strcmp(again[i].title, messages[i].title) != 0 || std::strcmp(again[i].body, messages[i].body) != 0)
            std::abort();
}

// Each case reads the payload the way TetherlineSession::Dispatch and the answer readers do.
// Answers start with the request number and a result, and Pets, like FetchPets, is not checked for
// trailing bytes. Other types are ignored.
void Decode(const WireFrame& frame)
{
    WireReader r(frame.payload);
    switch (frame.type)
    {
    case FrameType::LoginResult:
    {
        r.U32();
        r.I32();
        PetUser user;
        RecordCodec::Read(r, user);
        RequireTerminated(user.name);
        RequireTerminated(user.passwordDigest);
        return;
    }
    case FrameType::CheckResult:
    case FrameType::ActionResult:
        r.U32();
        r.I32();
        return;
    case FrameType::Pets:
        r.U32();
        r.I32();
        CheckDogs(RecordCodec::ReadDogs(r));
        return;
    case FrameType::PushPets:
        CheckDogs(RecordCodec::ReadDogs(r));
        r.ExpectEnd();
        return;
    case FrameType::PushMessages:
        CheckMessages(RecordCodec::ReadMessages(r));
        r.ExpectEnd();
        return;
    case FrameType::PushCommand:
        r.Text(255);
        r.Text();
        r.ExpectEnd();
        return;
    default:
        return;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t pos = 0;
    try
    {
        while (size - pos >= WireFrame::kHeaderSize)
        {
            const std::uint32_t length = WireFrame::ParseLength(data + pos);
            // ParseLength must refuse a zero or oversized length with a WireError; if it returns
            // such a length, the run ends as a failure.
            if (length == 0 || length > WireFrame::kMaxLength)
                std::abort();
            pos += WireFrame::kHeaderSize;
            // The length counts the type byte, so 5 means the type and a 4-byte payload. A frame
            // cut short or of an unknown type ends the input quietly.
            if (size - pos < length || !WireFrame::IsKnown(data[pos]))
                return 0;
            WireFrame frame;
            frame.type = static_cast<FrameType>(data[pos]);
            frame.payload.assign(data + pos + 1, data + pos + length);
            pos += length;
            Decode(frame);
        }
    }
    catch (const WireError&)
    {
    }
    return 0;
}
