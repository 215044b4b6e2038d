/*
 * Walks a scene's actors from last to first, numbering only those whose record is a rope-node
 * record, and gives each shape of those actors a fresh shape record.
 */
#include "physics/layer/UserDataNumbering.h"

#include "physics/layer/PxScene.h"

void UserDataNumbering::AddUserDataToActors(PxScene& scene)
{
    std::uint32_t counter = 0;
    const auto& actors = scene.getActors();
    for (auto it = actors.rbegin(); it != actors.rend(); ++it)
    {
        // Actors without a record, or with another kind of record, are skipped and do not advance
        // the counter.
        auto* node = dynamic_cast<RopeNodeRecord*>((*it)->getRecord());
        if (!node)
            continue;
        node->index = counter++;
        AddUserDataToShapes(**it);
    }
}

void UserDataNumbering::AddUserDataToShapes(PxActor& actor)
{
    std::uint32_t index = 0;
    const auto& shapes = actor.getShapes();
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
    {
        // A second run replaces each shape's old record, which the unique_ptr frees.
        auto record = std::make_unique<ShapeUserRecord>();
        record->index = index++;
        (*it)->setRecord(std::move(record));
    }
}
