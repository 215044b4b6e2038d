#include "physics/OBJ.h"
#include "platform/tests/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <vector>

namespace
{
/// Keeps the normal of every corner handed over.
class NormalRecorder : public GeometryInterface
{
public:
    void NodeTriangle(const ObjVertex* v1, const ObjVertex* v2, const ObjVertex* v3, bool) override
    {
        for (const ObjVertex* v : {v1, v2, v3})
            normals.push_back({v->normal[0], v->normal[1], v->normal[2]});
    }
    std::vector<std::array<float, 3>> normals;
};

TEST(OBJTest, AVnLineOfThreeNumbersGivesTheNormalAFaceCornerNames)
{
    hl::test::TempRuntimeDir folder;
    const std::string path = folder.base() + "/normals.obj";
    // The second vn lacks a coordinate and is no normal, so the third line's normal is the second.
    std::ofstream(path, std::ios::binary) << "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                             "vn 0 0 1\nvn 1 0\nVN 0 -1 0\n"
                                             "f 1//1 2//2 3//3\n";
    OBJ obj;
    NormalRecorder recorder;
    obj.LoadMesh(path.c_str(), &recorder, false);
    using N = std::array<float, 3>;
    EXPECT_EQ(recorder.normals, (std::vector<N>{N{0, 0, 1}, N{0, -1, 0}, N{0, 1, 0}}))
        << "the third corner names a normal that is not there and keeps the default";
}
} // namespace
