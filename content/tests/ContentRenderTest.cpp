// Frames of the generated husky rendered with the GL render system into an alpha texture.
#include "content/tests/ContentFixtures.h"
#include "tools/PostureRenderer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Tally of an RGBA frame by its alpha byte; a pixel with alpha strictly between 0 and 255 counts
// as neither opaque nor transparent, so opaque plus transparent can fall short of the pixel total.
struct Coverage
{
    size_t opaque = 0;
    size_t transparent = 0;
    bool borderClear = true;
    double rgb[3] = {0, 0, 0}; // mean colour of the opaque pixels
};

// Reads the image as tightly packed 4-byte pixels, row by row with no padding, alpha in the fourth
// byte; e.g. in a 160 x 120 frame pixel (2, 1) starts at byte (1 * 160 + 2) * 4 = 648.
Coverage Measure(const Ogre::Image& image)
{
    Coverage c;
    const unsigned w = image.getWidth(), h = image.getHeight();
    const unsigned char* px = image.getData();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
        {
            const unsigned char* p = px + (y * w + x) * 4;
            if (p[3] == 255)
            {
                ++c.opaque;
                for (int k = 0; k < 3; ++k)
                    c.rgb[k] += p[k];
            }
            if (p[3] == 0)
                ++c.transparent;
            // The border test is stricter than the opaque count: any non-zero alpha on the outer
            // ring, even a faint edge, marks the frame as touching its border.
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && p[3] != 0)
                c.borderClear = false;
        }
    // Dividing by opaque * 255 turns byte sums into means in 0..1; with no opaque pixel the
    // divisor is 1 and the means stay 0 instead of dividing by zero.
    for (double& v : c.rgb)
        v /= c.opaque ? c.opaque * 255.0 : 1;
    return c;
}
} // namespace

class ContentRenderTest : public ::testing::Test
{
protected:
    // One renderer is shared by every test of the suite and is built only when DISPLAY is set;
    // otherwise it stays null and SetUp skips each test.
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            renderer = new PostureRenderer(DistDir() + "/Content", HL_OGRE_PLUGIN_DIR, 160, 120);
    }
    // Deleting a null pointer does nothing, so this also holds when no display was found.
    static void TearDownTestSuite()
    {
        delete renderer;
        renderer = nullptr;
    }
    void SetUp() override
    {
        if (!renderer)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    static PostureRenderer* renderer;
};
PostureRenderer* ContentRenderTest::renderer = nullptr;

TEST_F(ContentRenderTest, EachPostureShowsAnOpaquePetOnATransparentBackground)
{
    for (const char* posture : {"c_Stand", "c_Sit", "c_Grovel", "c_Supine"})
    {
        const Coverage c = Measure(renderer->Render(posture, 0.3f));
        EXPECT_TRUE(c.borderClear) << posture;
        // Of the 160 * 120 = 19200 pixels, more than 960 (a twentieth) must be opaque and more
        // than 9600 (half) fully transparent.
        EXPECT_GT(c.opaque, 160u * 120u / 20) << posture;
        EXPECT_GT(c.transparent, 160u * 120u / 2) << posture;
    }
}

TEST_F(ContentRenderTest, TheThreeCoatsDifferVisibly)
{
    // The same frame is rendered three times; only the third argument, the coat's material name,
    // differs.
    const Coverage coats[] = {Measure(renderer->Render("c_Stand", 0.3f, "dog_hsq")),
                              Measure(renderer->Render("c_Stand", 0.3f, "dog_hsq2")),
                              Measure(renderer->Render("c_Stand", 0.3f, "dog_hsq3"))};
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
        {
            // The distance is the sum of the absolute differences of the mean channels in 0..1
            // units; e.g. means that differ by 0.03 in each channel give 0.09 and pass the 0.08
            // bound.
            double d = 0;
            for (int k = 0; k < 3; ++k)
                d += std::abs(coats[a].rgb[k] - coats[b].rgb[k]);
            EXPECT_GT(d, 0.08) << "coats " << a << " and " << b;
        }
    // The first coat is grey and white: no colour cast.
    EXPECT_NEAR(coats[0].rgb[0], coats[0].rgb[2], 0.06);
}

TEST_F(ContentRenderTest, CoatsSampledWithoutAMipFilterHaveNoSmallerLevels)
{
    // Making smaller levels costs the software rasteriser dearly at start; a coat never samples them.
    for (const char* coat : {"dog_hsq", "dog_hsq2", "dog_hsq3"})
    {
        // Rendering first makes the coat's material and texture loaded before they are inspected.
        renderer->Render("c_Stand", 0.3f, coat);
        const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(coat);
        ASSERT_TRUE(material) << coat;
        // Only the first texture unit of the first pass of the first technique is checked.
        const Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->getTextureUnitState(0);
        // An ASSERT ends the whole test at the first failing coat, so the coats after it go
        // unchecked.
        ASSERT_EQ(unit->getTextureFiltering(Ogre::FT_MIP), Ogre::FO_NONE) << coat;
        const Ogre::TexturePtr& texture = unit->_getTexturePtr();
        ASSERT_TRUE(texture && texture->isLoaded()) << coat;
        EXPECT_EQ(texture->getNumMipmaps(), 0u) << coat;
    }
}

// A plain test with its own renderer in the client view, so it repeats the display check the
// fixture does for its own suite.
TEST(ContentRenderClientViewTest, ThePetStaysInsideTheClientWindowInEveryPostureAndTrick)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // The client's camera and its 4:3 window: the pet must never leave the frame.
    PostureRenderer client(DistDir() + "/Content", HL_OGRE_PLUGIN_DIR, 160, 120, PostureRenderer::View::Client);
    const std::pair<const char*, float> frames[] = {{"c_Stand", 0.3f},           {"c_Sit", 0.3f},
                                                    {"c_Grovel", 0.3f},          {"c_Supine", 0.3f},
                                                    {"tct_Stand_Jump", 0.6f},    {"tct_Stand_Handstand", 1.2f},
                                                    {"c_Stand_DirectJump", 0.5f}};
    for (const auto& [animation, time] : frames)
    {
        const Coverage c = Measure(client.Render(animation, time));
        EXPECT_TRUE(c.borderClear) << animation;
        // Here any visible pet suffices: at least 100 opaque pixels, far fewer than the fixture's
        // bound.
        EXPECT_GT(c.opaque, 100u) << animation;
    }
}

TEST(ContentRenderClientViewTest, TheStandingPetIsLargeWithItsFeetOnTheFootLine)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    // The largest window preset: 400 x 300, whose foot line of the window-top walk lies at y 210.
    constexpr unsigned kWidth = 400, kHeight = 300;
    constexpr int kFootLine = 210;
    PostureRenderer client(DistDir() + "/Content", HL_OGRE_PLUGIN_DIR, kWidth, kHeight, PostureRenderer::View::Client);
    const Ogre::Image image = client.Render("c_Stand", 0.3f);
    // Top starts below every row and bottom above every row, so the first opaque pixel sets both;
    // bottom still at -1 afterwards means nothing opaque was drawn.
    int top = kHeight, bottom = -1;
    const unsigned char* px = image.getData();
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            if (px[(y * kWidth + x) * 4 + 3] == 255)
            {
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    ASSERT_GE(bottom, 0) << "no pet drawn";
    // The pet's height, counted inclusively in rows, must lie between 110 and 130 of the window's
    // 300.
    EXPECT_GE(bottom - top + 1, 110);
    EXPECT_LE(bottom - top + 1, 130);
    // The lowest opaque row must lie within 200..220, ten rows either side of the foot line.
    EXPECT_NEAR(bottom, kFootLine, 10);

    // Whatever the pet plays, all of it stays inside the window.
    for (const auto& [animation, length] : client.Animations())
        for (float share : {0.0f, 0.25f, 0.5f, 0.75f, 0.95f})
            EXPECT_TRUE(Measure(client.Render(animation, share * length)).borderClear)
                << animation << " at " << share * length << " s";
}
