#pragma once
#include <cstdint>
#include <string>

class PxActor;

/// A record the layer keeps for an actor and frees with it. Actors may also carry foreign user data of
/// their own (PxActor::userData), which the layer never reads or writes.
struct ActorRecord
{
    virtual ~ActorRecord() = default;
};

/// The record of one rope node: the only actor records the user-data numbering renumbers. The rope derives
/// its own node record from it.
struct RopeNodeRecord : ActorRecord
{
    std::uint32_t index = 0;
    PxActor* actor = nullptr;
};

/// The record the user-data numbering gives each shape of a rope node, owned by the shape.
struct ShapeUserRecord
{
    static constexpr const char* kName = "shape";

    std::uint32_t index = 0;
    /// A saved mesh description; the layer's shapes carry no cooked meshes, so it stays null.
    const void* meshDesc = nullptr;
    std::uint32_t reserved[2] = {0, 0};
    std::string name = kName;
};
