#pragma once
#include "physics/layer/PxShapeDesc.h"
#include "physics/layer/PxUserRecords.h"

#include <memory>

class btCollisionShape;
class PxActor;

/// One collision shape of an actor, made from its description. Owned by its actor.
class PxShape
{
public:
    /// actor owns the shape and outlives it.
    PxShape(PxActor& actor, const PxShapeDesc& desc);
    ~PxShape();

    PxShapeType getType() const { return desc_.type; }
    const PxShapeDesc& getDesc() const { return desc_; }
    PxActor& getActor() const { return actor_; }
    int getMaterialIndex() const { return desc_.materialIndex; }
    /// A box's new full edge lengths; other shapes are left as they are.
    void setBoxSize(const Real3& size);
    Real3 getBoxSize() const { return desc_.size; }
    /// A sphere's new radius; other shapes are left as they are.
    void setSphereRadius(float radius);
    float getSphereRadius() const { return desc_.radius; }

    /// Foreign user data: the layer never reads, writes or frees it.
    void* userData = nullptr;
    /// The layer's own record (see the user-data numbering), freed with the shape.
    ShapeUserRecord* getRecord() const { return record_.get(); }
    void setRecord(std::unique_ptr<ShapeUserRecord> record) { record_ = std::move(record); }

    btCollisionShape& bullet() const { return *shape_; }

private:
    PxActor& actor_;
    PxShapeDesc desc_;
    Real3 builtSize_;
    float builtRadius_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<ShapeUserRecord> record_;
};
