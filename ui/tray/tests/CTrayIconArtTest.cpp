#include "ui/tray/CTrayIconArt.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST(CTrayIconArtTest, EveryStateHasItsOwnPictureAndUnknownIdsNone)
{
    std::set<QByteArray> seen;
    for (int id = CTrayIconArt::kLoggedIn; id <= CTrayIconArt::kWorking; ++id)
    {
        const QImage image = CTrayIconArt::Image(id, 32);
        ASSERT_FALSE(image.isNull()) << id;
        EXPECT_EQ(qAlpha(image.pixel(0, 31)), 0) << id; // transparent corner
        EXPECT_EQ(qAlpha(image.pixel(16, 20)), 255) << id;
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_TRUE(CTrayIconArt::Image(2090, 32).isNull());
    EXPECT_TRUE(CTrayIconArt::Image(2097, 16).isNull());
}
} // namespace
