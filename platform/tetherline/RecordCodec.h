#pragma once
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetMessage.h"
#include "platform/tetherline/PetUser.h"
#include "platform/tetherline/WireFrame.h"

#include <vector>

/// The records as they travel in frames. Fixed records go as their bytes; their texts are forced to end
/// inside their spans on the way in, so a bad peer cannot leave a text without its terminator.
namespace RecordCodec
{
void Write(WireWriter& w, const PetUser& user);
void Read(WireReader& r, PetUser& user);
void WriteDogs(WireWriter& w, const std::vector<PetDog>& dogs);
std::vector<PetDog> ReadDogs(WireReader& r);
/// Messages go field by field: type, title, body, display time.
void WriteMessages(WireWriter& w, const std::vector<PetMessage>& messages);
std::vector<PetMessage> ReadMessages(WireReader& r);
} // namespace RecordCodec
