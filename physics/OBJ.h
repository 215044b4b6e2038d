#pragma once
#include "physics/GeometryInterface.h"
#include "physics/InPlaceParserInterface.h"

#include <vector>

/// The OBJ line handler: "v", "vt", "vn" and "f" lines become triangles for a GeometryInterface. A face of
/// any number of corners is fanned around its first corner.
class OBJ : public InPlaceParserInterface
{
public:
    /// Always 0.
    int LoadMesh(const char* path, GeometryInterface* callback, bool textured);
    int ParseLine(int lineNumber, int tokenCount, char** tokens) override;

private:
    ObjVertex GetVertex(const char* token) const;

    std::vector<float> positions_;
    std::vector<float> texCoords_;
    std::vector<float> normals_;
    bool textured_ = false;
    GeometryInterface* callback_ = nullptr;
    /// Reused between faces; grows with the largest face.
    std::vector<ObjVertex> corners_;
};
