/*
 * Writes OBJ text into a temporary folder and loads it with LoadObj, which returns the triangle
 * count. Each case checks that count, vertexCount, three indices per triangle, the exact indices
 * when given, and two texture coordinates per vertex only when the mesh is loaded textured.
 * Separate tests cover missing texture pairs and a missing file.
 */
#include "physics/WavefrontObj.h"
#include "platform/tests/TempRuntimeDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <vector>

namespace
{
struct ObjCase
{
    const char* what;
    std::string text;
    bool textured;
    int triangles;
    std::uint32_t vertices;
    std::vector<std::uint32_t> indices; // checked when given
};

void PrintTo(const ObjCase& c, std::ostream* os)
{
    *os << c.what;
}

// The corners (i, i*i, 0) lie on a parabola, so no three are in a line, and a single face lists
// them all; n corners fan into n - 2 triangles, so 40 give 38.
std::string Fan(int corners)
{
    std::string text;
    for (int i = 0; i < corners; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i * i) + " 0\n";
    text += "f";
    for (int i = 1; i <= corners; ++i)
        text += " " + std::to_string(i);
    return text + "\n";
}

class WavefrontObjCasesTest : public testing::TestWithParam<ObjCase>
{
protected:
    hl::test::TempRuntimeDir folder;
};

TEST_P(WavefrontObjCasesTest, BuildsTheIndexedTriangles)
{
    const ObjCase& c = GetParam();
    const std::string path = folder.base() + "/mesh.obj";
    // Binary mode keeps the cases' \r\n line ends as written.
    std::ofstream(path, std::ios::binary) << c.text;
    WavefrontObj mesh;
    EXPECT_EQ(mesh.LoadObj(path.c_str(), c.textured), c.triangles);
    EXPECT_EQ(mesh.triangleCount, static_cast<std::uint32_t>(c.triangles));
    EXPECT_EQ(mesh.vertexCount, c.vertices);
    EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>(c.triangles) * 3);
    if (!c.indices.empty())
        EXPECT_EQ(mesh.indices, c.indices);
    EXPECT_EQ(mesh.texCoords.size(), c.textured ? c.vertices * 2 : 0u);
}

const std::string kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
// In the textured case, 1/2 pairs position 1 with the second vt, so it becomes a new vertex 3
// while 2/1 and 3/1 reuse vertices 1 and 2. In the out-of-range case, 5 and -1 both take the
// origin and share one new vertex 1.
INSTANTIATE_TEST_SUITE_P(
    Files, WavefrontObjCasesTest,
    testing::Values(ObjCase{"quad fan without a final break", kQuad + "f 1 2 3 4", false, 2, 4, {0, 1, 2, 0, 2, 3}},
                    ObjCase{"keywords ignore case; wrong counts are skipped",
                            "V 1 2 3\nv 1 2\nv 1 2 3 1\nv 4 5 6\r\nv 7 8 9\r\n# f 1 2 3\nf 1 2 3\n",
                            false,
                            1,
                            3,
                            {0, 1, 2}},
                    ObjCase{
                        "shared corners share vertices", kQuad + "f 1 2 3\nf 1 3 4\n", false, 2, 4, {0, 1, 2, 0, 2, 3}},
                    ObjCase{"equal positions, other texture coordinates stay apart",
                            kQuad + "vt 0 0\nvt 1 1 0\nf 1/1 2/1 3/1\nf 1/2 2/1 3/1\n",
                            true,
                            2,
                            4,
                            {0, 1, 2, 3, 1, 2}},
                    ObjCase{"out-of-range corners take the origin", "v 1 1 1\nf 1 5 -1\n", false, 1, 2, {0, 1, 1}},
                    ObjCase{"numbers past the integer range take the origin",
                            "v 1 1 1\nvt 0 0\nf 1/-99999999999999999999/-99999999999999999999 "
                            "-99999999999999999999 99999999999999999999\n",
                            true,
                            1,
                            2,
                            {0, 1, 1}},
                    ObjCase{"a face of 40 corners is fanned whole", Fan(40), false, 38, 40, {}},
                    ObjCase{"a face of 600 tokens keeps its first 511 corners", Fan(600), false, 509, 511, {}},
                    ObjCase{"an empty file", "", false, 0, 0, {}},
                    ObjCase{"no vertices", "g group\nusemtl x\nf 1 2 3\n", false, 1, 1, {0, 0, 0}}));

TEST(WavefrontObjTest, TextureCoordinatesOfMissingPairsAreZero)
{
    hl::test::TempRuntimeDir folder;
    const std::string path = folder.base() + "/tex.obj";
    // Corner 3/3 names a third vt that does not exist, so its pair is 0 0; kQuad's unused fourth
    // corner gives no vertex, which leaves three.
    std::ofstream(path, std::ios::binary) << kQuad << "vt 0.25 0.5\nvt 0.75 1\nf 1/1 2/2 3/3\n";
    WavefrontObj mesh;
    ASSERT_EQ(mesh.LoadObj(path.c_str(), true), 1);
    EXPECT_EQ(mesh.texCoords, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mesh.vertices, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0}));
}

TEST(WavefrontObjTest, AMissingFileGivesNothing)
{
    WavefrontObj mesh;
    // LoadObj returns 0 and leaves the mesh empty.
    EXPECT_EQ(mesh.LoadObj("/nonexistent/mesh.obj", false), 0);
    EXPECT_EQ(mesh.vertexCount, 0u);
}
} // namespace
