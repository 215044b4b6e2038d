// The bytes are an OBJ mesh of the content folder (a toy's collision shape). Whatever the file says, the
// mesh built from it only indexes vertices it has.
#include "physics/WavefrontObj.h"
#include "platform/tests/fuzz/FuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const hl::fuzz::FuzzFile file(".obj");
    const char* path = file.Write(data, size);
    for (const bool textured : {false, true})
    {
        WavefrontObj mesh;
        const int triangles = mesh.LoadObj(path, textured);
        if (triangles < 0 || static_cast<std::size_t>(triangles) * 3 != mesh.indices.size() ||
            mesh.vertices.size() != std::size_t{mesh.vertexCount} * 3 ||
            mesh.texCoords.size() != (textured ? std::size_t{mesh.vertexCount} * 2 : 0))
            std::abort();
        for (const std::uint32_t index : mesh.indices)
            if (index >= mesh.vertexCount)
                std::abort();
    }
    return 0;
}
