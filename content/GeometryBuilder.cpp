/*
 * Builds one mesh from simple shapes into a single list of vertices and triangle indices, then
 * writes it as an engine submesh. Each Add call appends its shape and returns the half-open range
 * of the vertices it added, so callers can recolour, move or bind them afterwards; indices always
 * count from the start of the whole vertex list. Tubes follow a chain of rings, which Smooth and
 * Ellipsoid produce, and lathes spin a profile round Y; both get normals averaged from their own
 * triangles, while boxes and discs carry flat normals. Finish comes last: it writes the submesh
 * and takes the bounds from every vertex.
 */
#include "content/GeometryBuilder.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using Ogre::Vector2;
using Ogre::Vector3;

namespace
{
// A ring whose two radii are both below this becomes a single pole vertex in AddTube.
constexpr float kPole = 1e-4f;

// The ring's second axis: perpendicular to X and to the tube's direction.
Vector3 RingUp(const Vector3& tangent)
{
    // For a tube along Z, X cross Z gives -Y; a tangent along X makes the cross product vanish, so
    // Y is used instead.
    Vector3 up = Vector3::UNIT_X.crossProduct(tangent);
    if (up.squaredLength() < 1e-8f)
        return Vector3::UNIT_Y;
    return up.normalisedCopy();
}

float CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    // Uniform Catmull-Rom: t = 0 gives p1 and t = 1 gives p2, while p0 and p3 shape the curve
    // between them.
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}
} // namespace

void GeometryBuilder::AddTriangle(unsigned int a, unsigned int b, unsigned int c)
{
    mIndices.insert(mIndices.end(), {a, b, c});
}

std::vector<GeometryBuilder::Ring> GeometryBuilder::Smooth(const std::vector<Ring>& c, int steps)
{
    // Each pair of neighbouring rings gets steps samples, from t = 0 up to but not including 1,
    // and the last ring is added at the end, so n rings give (n - 1) x steps + 1: four rings at
    // steps 3 give ten. The indices are clamped, so at each end the end ring is used twice.
    std::vector<Ring> out;
    const int n = static_cast<int>(c.size());
    for (int i = 0; i + 1 < n; ++i)
    {
        const Ring& r0 = c[std::max(i - 1, 0)];
        const Ring& r1 = c[i];
        const Ring& r2 = c[i + 1];
        const Ring& r3 = c[std::min(i + 2, n - 1)];
        for (int s = 0; s < steps; ++s)
        {
            const float t = static_cast<float>(s) / steps;
            Ring r;
            for (int k = 0; k < 3; ++k)
                r.centre[k] = CatmullRom(r0.centre[k], r1.centre[k], r2.centre[k], r3.centre[k], t);
            // The spline can overshoot below zero between a wide ring and a narrow one, so the
            // radii are clamped at 0.
            r.rx = std::max(0.0f, CatmullRom(r0.rx, r1.rx, r2.rx, r3.rx, t));
            r.ry = std::max(0.0f, CatmullRom(r0.ry, r1.ry, r2.ry, r3.ry, t));
            out.push_back(r);
        }
    }
    out.push_back(c.back());
    return out;
}

std::vector<GeometryBuilder::Ring> GeometryBuilder::Ellipsoid(const Vector3& centre, const Vector3& radii, int stacks)
{
    std::vector<Ring> out;
    for (int i = 0; i <= stacks; ++i)
    {
        // Rings run from z = centre + radii.z at a = 0 to centre - radii.z at a = pi, 18 degrees
        // apart when stacks is 10. The end radii are scaled by sin 0 and sin pi, which are zero or
        // within float error of it, so both ends become poles.
        const float a = Ogre::Math::PI * i / stacks;
        const float s = std::sin(a);
        out.push_back({centre + Vector3(0, 0, radii.z * std::cos(a)), radii.x * s, radii.y * s});
    }
    return out;
}

std::pair<size_t, size_t> GeometryBuilder::AddTube(const std::vector<Ring>& rings, int sides)
{
    const size_t first = mVertices.size();
    const size_t firstIndex = mIndices.size();
    std::vector<std::vector<unsigned int>> ids;
    for (size_t i = 0; i < rings.size(); ++i)
    {
        const Ring& r = rings[i];
        // The tangent comes from the neighbouring centres and is one-sided at the two ends.
        const Vector3 ahead = rings[std::min(i + 1, rings.size() - 1)].centre;
        const Vector3 behind = rings[i > 0 ? i - 1 : 0].centre;
        const Vector3 tangent = (ahead - behind).normalisedCopy();
        const Vector3 up = RingUp(tangent);
        // up and side span the ring's plane: the x radius lies along side and the y radius along
        // up.
        const Vector3 side = tangent.crossProduct(up).normalisedCopy();
        std::vector<unsigned int> ring;
        // A pole is one vertex on the axis; its normal comes later, from SmoothNormals.
        if (r.rx < kPole && r.ry < kPole)
        {
            ring.push_back(static_cast<unsigned int>(mVertices.size()));
            mVertices.push_back({r.centre, Vector3::ZERO, Vector2::ZERO});
        }
        else
        {
            for (int s = 0; s < sides; ++s)
            {
                const float a = Ogre::Math::TWO_PI * s / sides;
                ring.push_back(static_cast<unsigned int>(mVertices.size()));
                const Vector3 p = r.centre + side * (std::cos(a) * r.rx) + up * (std::sin(a) * r.ry);
                mVertices.push_back({p, Vector3::ZERO, Vector2::ZERO});
            }
        }
        ids.push_back(ring);
    }
    for (size_t i = 0; i + 1 < ids.size(); ++i)
    {
        const auto& a = ids[i];
        const auto& b = ids[i + 1];
        // Two poles have no surface between them; a pole beside a ring makes a fan, and two rings
        // make one quad per side as two triangles. The indexing needs every non-pole ring to have
        // exactly sides vertices.
        if (a.size() == 1 && b.size() == 1)
            continue;
        for (int s = 0; s < sides; ++s)
        {
            const int t = (s + 1) % sides;
            if (a.size() == 1)
                AddTriangle(a[0], b[t], b[s]);
            else if (b.size() == 1)
                AddTriangle(a[s], a[t], b[0]);
            else
            {
                AddTriangle(a[s], a[t], b[t]);
                AddTriangle(a[s], b[t], b[s]);
            }
        }
    }
    // Make the faces point away from the tube's axis, whatever way the rings run.
    if (mIndices.size() > firstIndex)
    {
        // Each new triangle's face normal is compared with the direction from the nearest ring
        // centre to its first corner; if the sum is negative, swapping two corners of every
        // triangle reverses them all together.
        double outward = 0;
        for (size_t k = firstIndex; k < mIndices.size(); k += 3)
        {
            const Vector3& p0 = mVertices[mIndices[k]].pos;
            const Vector3 n = (mVertices[mIndices[k + 1]].pos - p0).crossProduct(mVertices[mIndices[k + 2]].pos - p0);
            Vector3 axis = rings.front().centre;
            float best = 1e9f;
            for (const Ring& r : rings)
                if (float d = r.centre.squaredDistance(p0); d < best)
                {
                    best = d;
                    axis = r.centre;
                }
            outward += n.dotProduct(p0 - axis);
        }
        if (outward < 0)
            for (size_t k = firstIndex; k < mIndices.size(); k += 3)
                std::swap(mIndices[k + 1], mIndices[k + 2]);
    }
    // Runs after the winding is settled, so the averaged normals also point outward.
    SmoothNormals(first, firstIndex);
    return {first, mVertices.size()};
}

std::pair<size_t, size_t> GeometryBuilder::AddLathe(const std::vector<Vector2>& profile, int sides, const Vector3& at)
{
    const size_t first = mVertices.size();
    const size_t firstIndex = mIndices.size();
    // Each profile point (radius x, height y) becomes a ring of sides vertices round the Y axis
    // through at, even at radius 0, so a point on the axis gives sides vertices in one place
    // rather than one pole.
    for (const Vector2& p : profile)
        for (int s = 0; s < sides; ++s)
        {
            const float a = Ogre::Math::TWO_PI * s / sides;
            mVertices.push_back(
                {at + Vector3(p.x * std::cos(a), p.y, p.x * std::sin(a)), Vector3::ZERO, Vector2::ZERO});
        }
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < sides; ++s)
        {
            const auto a = static_cast<unsigned int>(first + i * sides);
            const auto b = static_cast<unsigned int>(a + sides);
            const unsigned int t = (s + 1) % sides;
            // The winding is fixed: at s = 0 the face normal points away from the axis when the
            // height rises from one ring to the next, so the profile's direction decides which
            // side faces out.
            AddTriangle(a + s, b + t, a + t);
            AddTriangle(a + s, b + s, b + t);
        }
    SmoothNormals(first, firstIndex);
    return {first, mVertices.size()};
}

std::pair<size_t, size_t> GeometryBuilder::AddBox(const Vector3& mn, const Vector3& mx)
{
    const size_t first = mVertices.size();
    // Each face has its own four corners carrying the face's flat normal, so the edges stay sharp:
    // 24 vertices and 12 triangles per box. Face 0 uses corners 0, 2, 3 and 1, all with bit 2
    // clear, so x = mn.x: that is the -X face.
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    static const Vector3 normals[6] = {Vector3::NEGATIVE_UNIT_X, Vector3::UNIT_X,          Vector3::NEGATIVE_UNIT_Y,
                                       Vector3::UNIT_Y,          Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_Z};
    for (int f = 0; f < 6; ++f)
    {
        const auto base = static_cast<unsigned int>(mVertices.size());
        for (int k = 0; k < 4; ++k)
        {
            const int c = faces[f][k];
            // Corner c: bit 2 picks x, bit 1 picks y, bit 0 picks z.
            const Vector3 p((c & 4) ? mx.x : mn.x, (c & 2) ? mx.y : mn.y, (c & 1) ? mx.z : mn.z);
            mVertices.push_back({p, normals[f], Vector2::ZERO});
        }
        AddTriangle(base, base + 1, base + 2);
        AddTriangle(base, base + 2, base + 3);
    }
    return {first, mVertices.size()};
}

std::pair<size_t, size_t> GeometryBuilder::AddDisc(const Vector3& centre, float rx, float rz, int sides)
{
    const size_t first = mVertices.size();
    const auto c = static_cast<unsigned int>(first);
    // The centre and the rim all face +Y, and the texture coordinates map the ellipse onto the
    // unit circle inside [0, 1].
    mVertices.push_back({centre, Vector3::UNIT_Y, Vector2(0.5f, 0.5f)});
    for (int s = 0; s < sides; ++s)
    {
        const float a = Ogre::Math::TWO_PI * s / sides;
        mVertices.push_back({centre + Vector3(rx * std::cos(a), 0, rz * std::sin(a)), Vector3::UNIT_Y,
                             Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
    }
    for (int s = 0; s < sides; ++s)
        AddTriangle(c, c + 1 + (s + 1) % sides, c + 1 + s);
    return {first, mVertices.size()};
}

void GeometryBuilder::SmoothNormals(size_t first, size_t firstIndex)
{
    // Face normals are added unnormalised, so larger triangles weigh more; this needs the new
    // vertices to start with zero normals, as AddTube and AddLathe give them. Only triangles from
    // firstIndex and vertices from first are touched.
    for (size_t k = firstIndex; k < mIndices.size(); k += 3)
    {
        const Vector3& p0 = mVertices[mIndices[k]].pos;
        const Vector3 n = (mVertices[mIndices[k + 1]].pos - p0).crossProduct(mVertices[mIndices[k + 2]].pos - p0);
        for (int j = 0; j < 3; ++j)
            mVertices[mIndices[k + j]].normal += n;
    }
    for (size_t v = first; v < mVertices.size(); ++v)
        mVertices[v].normal.normalise();
}

Ogre::AxisAlignedBox GeometryBuilder::Bounds() const
{
    Ogre::AxisAlignedBox box;
    for (const Vertex& v : mVertices)
        box.merge(v.pos);
    return box;
}

void GeometryBuilder::Finish(Ogre::Mesh& mesh, const std::string& name, const std::string& material, float margin) const
{
    WriteSubMesh(mesh, name, material);
    Ogre::AxisAlignedBox box = Bounds();
    // The margin pushes every face of the box outward: bounds from (-1, -1, -1) to (1, 1, 1) with
    // margin 0.5 become -1.5 to 1.5.
    if (margin != 0)
        box.setExtents(box.getMinimum() - Ogre::Vector3(margin), box.getMaximum() + Ogre::Vector3(margin));
    mesh._setBounds(box);
    mesh._setBoundingSphereRadius((box.getMaximum() - box.getMinimum()).length() / 2);
}

void GeometryBuilder::WriteSubMesh(Ogre::Mesh& mesh, const std::string& name, const std::string& material) const
{
    // A submesh only keeps the name of a material the engine knows; the script comes later.
    auto& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists(material, mesh.getGroup()))
        materials.create(material, mesh.getGroup());
    Ogre::SubMesh* sub = mesh.createSubMesh(name);
    sub->setMaterialName(material, mesh.getGroup());
    // The submesh gets vertex data of its own, holding every vertex in the builder.
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = mVertices.size();
    // Position and normal in one buffer, colour and texture coordinate in another: software
    // skinning replaces the first buffer with a blended copy and keeps the second.
    Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
    decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    decl->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    decl->addElement(1, 0, Ogre::VET_UBYTE4_NORM, Ogre::VES_DIFFUSE);
    decl->addElement(1, 4, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);

    // geometry packs 6 floats, 24 bytes, per vertex to match buffer 0; surface packs 4 colour
    // bytes and 2 floats, 12 bytes, to match buffer 1.
    std::vector<float> geometry;
    std::vector<unsigned char> surface(mVertices.size() * 12);
    unsigned char* p = surface.data();
    for (const Vertex& v : mVertices)
    {
        geometry.insert(geometry.end(), {v.pos.x, v.pos.y, v.pos.z, v.normal.x, v.normal.y, v.normal.z});
        const Ogre::uint32 colour = v.colour.getAsABGR(); // bytes R, G, B, A in memory
        std::memcpy(p, &colour, 4);
        const float uv[2] = {v.uv.x, v.uv.y};
        std::memcpy(p + 4, uv, sizeof uv);
        p += 12;
    }
    auto& hbm = Ogre::HardwareBufferManager::getSingleton();
    const auto usage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    Ogre::HardwareVertexBufferSharedPtr shape = hbm.createVertexBuffer(24, mVertices.size(), usage);
    shape->writeData(0, geometry.size() * sizeof(float), geometry.data(), true);
    Ogre::HardwareVertexBufferSharedPtr look = hbm.createVertexBuffer(12, mVertices.size(), usage);
    look->writeData(0, surface.size(), surface.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, shape);
    sub->vertexData->vertexBufferBinding->setBinding(1, look);

    // 16-bit indices reach 65535, so up to 65535 vertices fit; above that the indices are written
    // as 32-bit values straight from mIndices.
    const bool wide = mVertices.size() > 65535;
    sub->indexData->indexCount = mIndices.size();
    sub->indexData->indexBuffer =
        hbm.createIndexBuffer(wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
                              mIndices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    if (wide)
    {
        sub->indexData->indexBuffer->writeData(0, mIndices.size() * 4, mIndices.data(), true);
    }
    else
    {
        // Narrowing to 16 bits loses nothing here because every index is below the vertex count.
        std::vector<Ogre::uint16> small(mIndices.begin(), mIndices.end());
        sub->indexData->indexBuffer->writeData(0, small.size() * 2, small.data(), true);
    }

    // Every weight pair becomes a bone assignment on its vertex; a vertex with no weights gets
    // none.
    for (size_t i = 0; i < mVertices.size(); ++i)
        for (const auto& [bone, weight] : mVertices[i].weights)
            sub->addBoneAssignment(Ogre::VertexBoneAssignment{static_cast<unsigned int>(i), bone, weight});
}
