/*
 * Loads an OBJ file: InPlaceParser calls ParseLine for each line. Vertex lines are appended to
 * flat arrays, and each face line looks up its corners in those arrays and sends triangles to the
 * callback. The arrays are cleared on each load and only grow while the file is read, so a face
 * can only use vertices from earlier lines.
 */
#include "physics/OBJ.h"

#include "physics/InPlaceParser.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
/// The zero-based index a one-based OBJ index text names; -1 for none. Out-of-range numbers saturate, so a
/// huge negative text cannot overflow on the way to zero-based.
long ZeroBasedIndex(const char* text)
{
    // strtol stops at the first '/', so "3/5/2" gives 2. Zero and negative (relative) indices give
    // -1.
    const long n = std::strtol(text, nullptr, 10);
    return n > 0 ? n - 1 : -1;
}
} // namespace

int OBJ::LoadMesh(const char* path, GeometryInterface* callback, bool textured)
{
    textured_ = textured;
    callback_ = callback;
    positions_.clear();
    texCoords_.clear();
    normals_.clear();
    InPlaceParser parser;
    parser.SetFile(path);
    parser.Parse(this);
    return 0;
}

ObjVertex OBJ::GetVertex(const char* token) const
{
    ObjVertex v;
    // For "7//4" the texture text is "/4", which reads as 0 and so gives no texture coordinate;
    // the normal index comes from "4", giving 3.
    if (const char* slash = std::strchr(token, '/'))
    {
        const long t = ZeroBasedIndex(slash + 1);
        // Stored two floats per entry, so the count is size / 2. A missing or out-of-range index
        // leaves the corner's default.
        if (t >= 0 && static_cast<std::size_t>(t) < texCoords_.size() / 2)
        {
            v.texCoord[0] = texCoords_[static_cast<std::size_t>(t) * 2];
            v.texCoord[1] = texCoords_[static_cast<std::size_t>(t) * 2 + 1];
        }
        if (const char* second = std::strchr(slash + 1, '/'))
        {
            const long n = ZeroBasedIndex(second + 1);
            if (n >= 0 && static_cast<std::size_t>(n) < normals_.size() / 3)
                for (int i = 0; i < 3; ++i)
                    v.normal[i] = normals_[static_cast<std::size_t>(n) * 3 + i];
        }
    }
    const long p = ZeroBasedIndex(token);
    if (p >= 0 && static_cast<std::size_t>(p) < positions_.size() / 3)
        for (int i = 0; i < 3; ++i)
            v.position[i] = positions_[static_cast<std::size_t>(p) * 3 + i];
    return v;
}

int OBJ::ParseLine(int /*lineNumber*/, int tokenCount, char** tokens)
{
    const char* key = tokens[0];
    auto number = [tokens](int i) { return static_cast<float>(std::atof(tokens[i])); };
    if (key[0] == '#')
        return 0;
    if (strcasecmp(key, "v") == 0 && tokenCount == 4)
        for (int i = 1; i <= 3; ++i)
            positions_.push_back(number(i));
    else if (strcasecmp(key, "vt") == 0 && (tokenCount == 3 || tokenCount == 4))
    {
        // A third, w coordinate is dropped, which keeps two floats per entry.
        texCoords_.push_back(number(1));
        texCoords_.push_back(number(2));
    }
    else if (strcasecmp(key, "vn") == 0 && tokenCount == 4)
        for (int i = 1; i <= 3; ++i)
            normals_.push_back(number(i));
    else if (strcasecmp(key, "f") == 0 && tokenCount >= 4)
    {
        corners_.clear();
        for (int i = 1; i < tokenCount; ++i)
            corners_.push_back(GetVertex(tokens[i]));
        // Without a callback the corners are read but no triangle is sent.
        if (!callback_)
            return 0;
        callback_->NodeTriangle(&corners_[0], &corners_[1], &corners_[2], textured_);
        // Fan: a triangle gives only (0,1,2); a quad adds (0,2,3); a pentagon adds (0,2,3) and
        // (0,3,4).
        for (std::size_t j = 2; j + 1 < corners_.size(); ++j)
            callback_->NodeTriangle(&corners_[0], &corners_[j], &corners_[j + 1], textured_);
    }
    return 0;
}
