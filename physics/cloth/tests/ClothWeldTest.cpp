#include "physics/cloth/ClothWeld.h"

#include <gtest/gtest.h>

namespace
{
// Two triangles of a square whose shared edge is repeated (a texture seam), plus a point a little
// further away than the weld distance.
ClothMesh SeamSquare()
{
    ClothMesh m;
    m.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, /* seam copies */ 1, 0, 0.00005f, 1, 1, 0, 0, 1, 0};
    m.texCoords = {0, 0, 1, 0, 1, 1, 0.5f, 0, 0.5f, 1, 0, 1};
    m.triangles = {0, 1, 2, 3, 4, 5};
    return m;
}

TEST(ClothWeldTest, SeamCopiesBecomeOnePointAndKeepTheFirstTextureCoordinate)
{
    const ClothMesh out = ClothWeld::Weld(SeamSquare(), 0.0001f);
    ASSERT_EQ(out.VertexCount(), 4u);
    EXPECT_EQ(out.triangles, (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3}));
    ASSERT_EQ(out.texCoords.size(), 8u);
    EXPECT_FLOAT_EQ(out.texCoords[2], 1.0f); // point 1 keeps (1, 0), not the copy's (0.5, 0)
}

TEST(ClothWeldTest, PointsFurtherApartThanTheDistanceStaySeparate)
{
    ClothMesh m = SeamSquare();
    m.points[11] = 0.001f; // the seam copy of point 1 now lies 0.001 away
    const ClothMesh out = ClothWeld::Weld(m, 0.0001f);
    EXPECT_EQ(out.VertexCount(), 5u);
    EXPECT_EQ(out.TriangleCount(), 2u);
}

TEST(ClothWeldTest, CollapsedAndOutOfRangeTrianglesAreDropped)
{
    ClothMesh m;
    m.points = {0, 0, 0, 0.00001f, 0, 0, 1, 0, 0, 0, 1, 0};
    // The first triangle loses a corner to the weld; the second names point 9, which does not exist.
    m.triangles = {0, 1, 2, 0, 2, 9, 0, 2, 3};
    const ClothMesh out = ClothWeld::Weld(m, 0.0001f);
    EXPECT_EQ(out.VertexCount(), 3u);
    EXPECT_EQ(out.triangles, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(out.texCoords.empty());
}
} // namespace
