/*
 * Checks that the skin is ten 8-pixel-wide tiles and that magenta corners come out transparent
 * while fill pixels stay opaque.
 */
#include "ui/menu/CPetMenuTiles.h"

#include <QImage>

#include <gtest/gtest.h>

namespace
{
TEST(CPetMenuTilesTest, TenTilesWithTransparentCorners)
{
    const QImage skin = CPetMenuTiles::Build();
    EXPECT_EQ(skin.size(), QSize(80, 5));
    const QImage topLeft = CPetMenuTiles::Tile(skin, 0);
    EXPECT_EQ(qAlpha(topLeft.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(topLeft.pixel(7, 4)), 255);
    EXPECT_EQ(qAlpha(CPetMenuTiles::Tile(skin, 9).pixel(0, 0)), 255);
}
} // namespace
