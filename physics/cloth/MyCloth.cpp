#include "physics/cloth/MyCloth.h"

#include "physics/BmpLoader.h"
#include "physics/WavefrontObj.h"
#include "physics/layer/PhysicsMapping.h"
#include "physics/layer/PxScene.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <OgreManualObject.h>

#include <algorithm>
#include <cmath>

namespace
{
// The design's damping acts on the cloth's own motion; the engine's damps every point's velocity in each
// of its steps, so the same number would stop a bubble in mid-air. Scaled down to a light air drag.
constexpr float kDampingScale = 0.02f;
// The engine needs a mass; a light skin.
constexpr float kTotalMass = 1.0f;
// The design's pressure is a ratio to the air outside; the engine's pressure coefficient pushes each point
// out by its share of the surface over the enclosed volume. Scaled so that the design's values keep a
// bubble round without tearing its links apart.
constexpr float kPressureScale = 0.3f;
// The design's engine carries a pushed point's velocity over the stretched film to the whole bubble; the
// engine's links, solved a few times a step over a film of a hundred and more points, give the rest of the
// film next to nothing of it, and the bubble sank back under its gravity however often it was blown. The
// film is lifted by this share of the push's upward part, about its own height above where it was blown;
// the sideways part stays with the pushed point, or blow after blow would carry the bubble toward the camera,
// above a pet that is held inside the view and could never reach it again.
constexpr float kFilmCarry = 0.03f;
} // namespace

MyCloth::MyCloth(PxScene* scene_, const ClothDesc& desc, const std::string& objPath, float scale, const Real3* offset,
                 const std::string& texturePath)
    : SoftBody(scene_, nullptr, kBodyCloth)
{
    ClothMesh mesh;
    if (GenerateObjMeshDesc(objPath, scale, offset, !texturePath.empty(), mesh))
        Init(desc, mesh);
    if (!texturePath.empty())
        CreateTexture(texturePath);
}

MyCloth::~MyCloth()
{
    if (cloth_ && scene)
        scene->releaseSoftBody(cloth_);
    cloth_ = nullptr;
}

bool MyCloth::GenerateObjMeshDesc(const std::string& objPath, float scale, const Real3* offset, bool withTexture,
                                  ClothMesh& out)
{
    WavefrontObj obj;
    if (obj.LoadObj(objPath.c_str(), withTexture) <= 0 || obj.vertexCount == 0)
    {
        error_ = "no triangles in " + objPath;
        return false;
    }
    const Real3 shift = offset ? *offset : Real3();
    ClothMesh raw;
    raw.points.resize(obj.vertices.size());
    for (std::size_t i = 0; i + 2 < obj.vertices.size(); i += 3)
    {
        raw.points[i] = obj.vertices[i] * scale + shift.x;
        raw.points[i + 1] = obj.vertices[i + 1] * scale + shift.y;
        raw.points[i + 2] = obj.vertices[i + 2] * scale + shift.z;
    }
    raw.triangles = obj.indices;
    textured_ = withTexture && obj.texCoords.size() >= obj.vertexCount * 2;
    if (textured_)
        raw.texCoords = obj.texCoords;
    out = ClothWeld::Weld(raw, kWeldDistance);
    if (out.TriangleCount() == 0)
    {
        error_ = "no usable triangles in " + objPath;
        return false;
    }
    return true;
}

void MyCloth::Init(const ClothDesc& desc, const ClothMesh& mesh)
{
    if (!scene)
    {
        error_ = "no physics scene";
        return;
    }
    const btTransform pose(PhysicsMapping::Orientation(desc.orientation), PhysicsMapping::Vector(desc.position));
    std::vector<btScalar> points(mesh.points.size());
    for (std::size_t i = 0; i + 2 < mesh.points.size(); i += 3)
    {
        const btVector3 p = pose * btVector3(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
        points[i] = p.x();
        points[i + 1] = p.y();
        points[i + 2] = p.z();
    }
    const std::vector<int> triangles(mesh.triangles.begin(), mesh.triangles.end());
    std::unique_ptr<btSoftBody> body(btSoftBodyHelpers::CreateFromTriMesh(
        scene->softBodyWorldInfo(), points.data(), triangles.data(), static_cast<int>(mesh.TriangleCount()), false));
    if (!body || body->m_nodes.size() != static_cast<int>(mesh.VertexCount()) || body->m_faces.size() == 0)
    {
        error_ = "the cloth could not be built";
        return;
    }
    btSoftBody::Material* material = body->m_materials[0];
    material->m_kLST = desc.stretchingStiffness;
    // Bending constraints only when asked for: the bubble's descriptor clears the flag.
    if (desc.flags & ClothDesc::kBending)
        body->generateBendingConstraints(2, material);
    pressure_ = (desc.flags & ClothDesc::kPressure) ? desc.pressure : 0.0f;
    body->m_cfg.kPR = pressure_ * kPressureScale;
    body->m_cfg.kDP = desc.damping * kDampingScale;
    body->m_cfg.kDF = desc.friction;
    body->m_cfg.kCHR = desc.collisionResponse;
    body->m_cfg.kAHR = desc.attachmentResponse;
    body->m_cfg.piterations = desc.solverIterations;
    body->setTotalMass(kTotalMass, true);
    body->setPose(true, false);
    body->getCollisionShape()->setMargin(0.01f);
    body->setActivationState(DISABLE_DEACTIVATION);
    AllocateReceiveBuffers(mesh);
    cloth_ = scene->addSoftBody(std::move(body));
    ReceiveSimulation();
}

void MyCloth::AllocateReceiveBuffers(const ClothMesh& mesh)
{
    // The engine does not tear this cloth: the buffers hold exactly the welded mesh.
    vertexRenderBuffer_.assign(mesh.VertexCount(), RenderVertex{{0, 0, 0}, {0, 0, 0}, 0, 0});
    indexRenderBuffer_ = mesh.triangles;
    if (textured_)
        for (std::size_t i = 0; i < mesh.VertexCount(); ++i)
        {
            vertexRenderBuffer_[i].u = mesh.texCoords[i * 2];
            vertexRenderBuffer_[i].v = mesh.texCoords[i * 2 + 1];
        }
    numVertices_ = 0;
    numIndices_ = 0;
    lastNumVertices_ = static_cast<std::uint32_t>(mesh.VertexCount());
}

void MyCloth::ReceiveSimulation()
{
    if (!cloth_)
        return;
    const int n = std::min(cloth_->m_nodes.size(), static_cast<int>(vertexRenderBuffer_.size()));
    for (int i = 0; i < n; ++i)
    {
        const btSoftBody::Node& node = cloth_->m_nodes[i];
        RenderVertex& v = vertexRenderBuffer_[static_cast<std::size_t>(i)];
        v.position[0] = node.m_x.x();
        v.position[1] = node.m_x.y();
        v.position[2] = node.m_x.z();
        v.normal[0] = v.normal[1] = v.normal[2] = 0.0f;
    }
    numVertices_ = static_cast<std::uint32_t>(vertexRenderBuffer_.size());
    numIndices_ = static_cast<std::uint32_t>(indexRenderBuffer_.size());
    // The surface's look follows its facing: each point's normal is the area-weighted mean of its triangles'
    // normals, taken from the simulated points of this frame.
    for (std::uint32_t t = 0; t + 2 < numIndices_; t += 3)
    {
        const RenderVertex* c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = &vertexRenderBuffer_[indexRenderBuffer_[t + static_cast<std::uint32_t>(k)]];
        const btVector3 a(c[0]->position[0], c[0]->position[1], c[0]->position[2]);
        const btVector3 b(c[1]->position[0], c[1]->position[1], c[1]->position[2]);
        const btVector3 d(c[2]->position[0], c[2]->position[1], c[2]->position[2]);
        const btVector3 face = (b - a).cross(d - a);
        for (int k = 0; k < 3; ++k)
        {
            RenderVertex& v = vertexRenderBuffer_[indexRenderBuffer_[t + static_cast<std::uint32_t>(k)]];
            v.normal[0] += face.x();
            v.normal[1] += face.y();
            v.normal[2] += face.z();
        }
    }
    for (RenderVertex& v : vertexRenderBuffer_)
    {
        const float length =
            std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
        if (length > 0.0f)
            for (float& c : v.normal)
                c /= length;
    }
}

void MyCloth::CreateTexture(const std::string& path)
{
    // Read to check the file and released again: the surface takes its look from its material.
    BmpLoader bmp;
    bmp.LoadBmp(path.c_str());
}

void MyCloth::UpdateTextureCoordinates()
{
    lastNumVertices_ = numVertices_;
}

Real3 MyCloth::GetAnchorPosition() const
{
    if (!cloth_ || cloth_->m_nodes.size() == 0)
        return Real3();
    return PhysicsMapping::FromBullet(cloth_->m_nodes[0].m_x);
}

Real3 MyCloth::GetCentre() const
{
    if (!cloth_ || cloth_->m_nodes.size() == 0)
        return Real3();
    btVector3 sum(0, 0, 0);
    for (int i = 0; i < cloth_->m_nodes.size(); ++i)
        sum += cloth_->m_nodes[i].m_x;
    return PhysicsMapping::FromBullet(sum / btScalar(cloth_->m_nodes.size()));
}

void MyCloth::KeepOnFloor()
{
    if (!cloth_ || !hasFloor_)
        return;
    for (int i = 0; i < cloth_->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = cloth_->m_nodes[i];
        if (node.m_x.y() >= floorHeight_)
            continue;
        node.m_x.setY(floorHeight_);
        node.m_q.setY(floorHeight_);
        if (node.m_v.y() < 0)
            node.m_v.setY(0);
    }
}

bool MyCloth::GetWorldBounds(Real3& low, Real3& high) const
{
    if (!cloth_ || cloth_->m_nodes.size() == 0)
        return false;
    btVector3 least = cloth_->m_nodes[0].m_x, most = least;
    for (int i = 1; i < cloth_->m_nodes.size(); ++i)
    {
        least.setMin(cloth_->m_nodes[i].m_x);
        most.setMax(cloth_->m_nodes[i].m_x);
    }
    low = PhysicsMapping::FromBullet(least);
    high = PhysicsMapping::FromBullet(most);
    return PhysicsMapping::IsSound(low) && PhysicsMapping::IsSound(high);
}

void MyCloth::MoveBy(const Real3& offset)
{
    if (!cloth_ || !PhysicsMapping::IsSound(offset))
        return;
    const btVector3 by = PhysicsMapping::Vector(offset);
    const btScalar length = by.length();
    if (length <= btScalar(0))
        return;
    const btVector3 inward = by / length;
    for (int i = 0; i < cloth_->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = cloth_->m_nodes[i];
        node.m_x += by;
        node.m_q += by;
        const btScalar against = node.m_v.dot(inward);
        if (against < 0)
            node.m_v -= inward * against;
    }
    cloth_->activate(true);
}

void MyCloth::Render(Ogre::ManualObject* target)
{
    if (!target || !cloth_)
        return;
    ReceiveSimulation();
    UpdateTextureCoordinates();
    const Real3 anchor = GetAnchorPosition();
    target->clear();
    target->begin("NVidia", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (std::uint32_t i = 0; i < numVertices_; ++i)
    {
        const RenderVertex& v = vertexRenderBuffer_[i];
        target->position(v.position[0] - anchor.x, v.position[1] - anchor.y, v.position[2] - anchor.z);
        target->normal(v.normal[0], v.normal[1], v.normal[2]);
        target->textureCoord(v.u, v.v);
    }
    for (std::uint32_t t = 0; t + 2 < numIndices_; t += 3)
        target->triangle(indexRenderBuffer_[t], indexRenderBuffer_[t + 1], indexRenderBuffer_[t + 2]);
    target->end();
}

float MyCloth::GetPressure() const
{
    return cloth_ ? pressure_ : 0.0f;
}

void MyCloth::SetPressure(float value)
{
    if (!cloth_)
        return;
    pressure_ = value;
    cloth_->m_cfg.kPR = pressure_ * kPressureScale;
}

void MyCloth::SetVertexVelocity(int index, const Real3& velocity)
{
    if (!cloth_ || index < 0 || index >= cloth_->m_nodes.size() || !PhysicsMapping::IsSoundVelocity(velocity))
        return;
    cloth_->m_nodes[index].m_v = PhysicsMapping::Vector(velocity);
    cloth_->activate(true);
}

void MyCloth::PushAt(int index, const Real3& velocity)
{
    if (!cloth_ || index < 0 || index >= cloth_->m_nodes.size() || !PhysicsMapping::IsSoundVelocity(velocity))
        return;
    const btVector3 carried(0, PhysicsMapping::Vector(velocity).y() * kFilmCarry, 0);
    for (int i = 0; i < cloth_->m_nodes.size(); ++i)
        cloth_->m_nodes[i].m_v += carried;
    SetVertexVelocity(index, velocity);
}

Real3 MyCloth::GetVertexVelocity(int index) const
{
    if (!cloth_ || index < 0 || index >= cloth_->m_nodes.size())
        return Real3();
    return PhysicsMapping::FromBullet(cloth_->m_nodes[index].m_v);
}

void MyCloth::SetVertexPosition(int index, const Real3& position)
{
    if (!cloth_ || index < 0 || index >= cloth_->m_nodes.size() || !PhysicsMapping::IsSound(position))
        return;
    btSoftBody::Node& node = cloth_->m_nodes[index];
    node.m_x = node.m_q = PhysicsMapping::Vector(position);
    cloth_->activate(true);
}

void MyCloth::DragTo(Real3 /*velocity*/)
{
    if (onDragTo_)
        onDragTo_();
}

void MyCloth::SetGlobalPosition(float x, float y, float z)
{
    SetVertexPosition(0, Real3(x, y, z));
}
