#pragma once

/// One corner of an OBJ face: position, normal and texture coordinates, defaults where the file gives none.
struct ObjVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 1.0f, 0.0f};
    float texCoord[2] = {0.0f, 0.0f};
};

/// Receives the triangles of an OBJ file.
class GeometryInterface
{
public:
    virtual ~GeometryInterface() = default;
    virtual void NodeTriangle(const ObjVertex* v1, const ObjVertex* v2, const ObjVertex* v3, bool textured)
    {
        (void)v1;
        (void)v2;
        (void)v3;
        (void)textured;
    }
};
