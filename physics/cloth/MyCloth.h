#pragma once
#include "physics/cloth/ClothDesc.h"
#include "physics/cloth/ClothWeld.h"
#include "physics/cloth/SoftBody.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class btSoftBody;

/// A cloth body (kind 5) built from an OBJ file: the points are scaled, offset, welded and turned by the
/// descriptor, then simulated as one soft body of the physics scene (a pressure body for the soap
/// bubbles). Each frame the simulated surface is copied once into the render buffers and drawn from there.
class MyCloth : public SoftBody
{
public:
    /// One vertex of the render buffer.
    struct RenderVertex
    {
        float position[3];
        float normal[3];
        float u, v;
    };
    static constexpr float kWeldDistance = 0.0001f;

    /// A missing, empty or unbuildable mesh leaves the cloth without a soft body (IsValid false, Error()
    /// says why). A texture file is only read to check it; the look comes from the material.
    MyCloth(PxScene* scene, const ClothDesc& desc, const std::string& objPath, float scale, const Real3* offset,
            const std::string& texturePath);
    ~MyCloth() override;

    bool IsValid() const { return cloth_ != nullptr; }
    const std::string& Error() const { return error_; }
    btSoftBody* GetCloth() const { return cloth_; }

    /// A drag's release grows the newest bubble: the owner's grow function, when given.
    void SetGrowHandler(std::function<void()> grow) { onDragTo_ = std::move(grow); }
    void DragTo(Real3 velocity) override;
    /// The cloth is dragged by its first point.
    void SetGlobalPosition(float x, float y, float z) override;
    void UpdateTextureCoordinates() override;
    Real3 GetAnchorPosition() const override;
    /// The surface relative to the anchor, so that the node placed at the anchor shows it where it is.
    void Render(Ogre::ManualObject* target) override;

    float GetPressure() const;
    void SetPressure(float pressure);
    /// Velocity and position of one point of the cloth (index 0 is the anchor).
    void SetVertexVelocity(int index, const Real3& velocity);
    /// A push at one point: the point takes the velocity and carries the film along with it.
    void PushAt(int index, const Real3& velocity);
    Real3 GetVertexVelocity(int index) const;
    void SetVertexPosition(int index, const Real3& position);
    int GetVertexCount() const { return static_cast<int>(numVertices_); }
    int GetTriangleCount() const { return static_cast<int>(numIndices_ / 3); }
    /// The centre of the cloth's points.
    Real3 GetCentre() const;
    bool IsTextured() const { return textured_; }
    /// What the last Render drew: the points with their normals (from the triangles) and texture coordinates.
    const std::vector<RenderVertex>& GetRenderVertices() const { return vertexRenderBuffer_; }
    /// The height below which no point of the cloth goes (the engine's soft bodies pass through planes).
    void SetFloor(float height)
    {
        floorHeight_ = height;
        hasFloor_ = true;
    }
    /// Points that fell through the floor are put back on it.
    void KeepOnFloor();
    /// The box round the cloth's points.
    bool GetWorldBounds(Real3& low, Real3& high) const override;
    /// Every point moves by the offset and loses its speed against it.
    void MoveBy(const Real3& offset) override;

private:
    bool GenerateObjMeshDesc(const std::string& objPath, float scale, const Real3* offset, bool withTexture,
                             ClothMesh& out);
    void Init(const ClothDesc& desc, const ClothMesh& mesh);
    void AllocateReceiveBuffers(const ClothMesh& mesh);
    /// The simulated points and normals into the render buffer.
    void ReceiveSimulation();
    void CreateTexture(const std::string& path);

    btSoftBody* cloth_ = nullptr;
    std::vector<RenderVertex> vertexRenderBuffer_;
    std::vector<std::uint32_t> indexRenderBuffer_;
    std::uint32_t numVertices_ = 0;
    std::uint32_t numIndices_ = 0;
    std::uint32_t lastNumVertices_ = 0;
    bool textured_ = false;
    std::string error_;
    float pressure_ = 0.0f;
    bool hasFloor_ = false;
    float floorHeight_ = 0.0f;
    std::function<void()> onDragTo_;
};
