// The sample particle content as it looks in the pet window: each effect rendered over a transparent
// background and checked for the colour and the shape its name promises.
#include "content/tests/ContentFixtures.h"
#include "particlefx/QuorParticlePrerequisites.h"
#include "tools/PostureRenderer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr unsigned kWidth = 400;
constexpr unsigned kHeight = 300;

bool Lit(const unsigned char* p)
{
    return p[3] >= 64;
}

// Mean straight colour (0..1) of the pixels the effect covers, and how many there are.
struct Colour
{
    size_t lit = 0;
    double rgb[3] = {0, 0, 0};
};

Colour MeanColour(const Ogre::Image& image)
{
    Colour c;
    const unsigned char* px = image.getData();
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i)
    {
        const unsigned char* p = px + i * 4;
        if (!Lit(p))
            continue;
        ++c.lit;
        for (int k = 0; k < 3; ++k)
            c.rgb[k] += p[k] / 255.0;
    }
    for (double& v : c.rgb)
        v /= c.lit ? c.lit : 1;
    return c;
}

// A blob of touching pixels that show anything (covered or coloured) and its bounding box.
struct Blob
{
    size_t pixels = 0;
    unsigned left = kWidth, top = kHeight, right = 0, bottom = 0;
    double Fill() const { return static_cast<double>(pixels) / ((right - left + 1) * (bottom - top + 1)); }
    unsigned Size() const { return std::min(right - left + 1, bottom - top + 1); }
};

std::vector<Blob> Blobs(const Ogre::Image& image)
{
    const unsigned char* px = image.getData();
    auto shows = [px](unsigned x, unsigned y)
    {
        const unsigned char* p = px + (static_cast<size_t>(y) * kWidth + x) * 4;
        return p[3] >= 32 || p[0] >= 32 || p[1] >= 32 || p[2] >= 32;
    };
    std::vector<char> seen(static_cast<size_t>(kWidth) * kHeight, 0);
    std::vector<Blob> blobs;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
        {
            if (seen[y * kWidth + x] || !shows(x, y))
                continue;
            Blob blob;
            std::vector<std::pair<unsigned, unsigned>> open{{x, y}};
            seen[y * kWidth + x] = 1;
            while (!open.empty())
            {
                const auto [cx, cy] = open.back();
                open.pop_back();
                ++blob.pixels;
                blob.left = std::min(blob.left, cx);
                blob.right = std::max(blob.right, cx);
                blob.top = std::min(blob.top, cy);
                blob.bottom = std::max(blob.bottom, cy);
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : steps)
                {
                    const int nx = static_cast<int>(cx) + s[0], ny = static_cast<int>(cy) + s[1];
                    if (nx < 0 || ny < 0 || nx >= static_cast<int>(kWidth) || ny >= static_cast<int>(kHeight))
                        continue;
                    const size_t at = static_cast<size_t>(ny) * kWidth + nx;
                    if (!seen[at] && shows(nx, ny))
                    {
                        seen[at] = 1;
                        open.emplace_back(nx, ny);
                    }
                }
            }
            blobs.push_back(blob);
        }
    return blobs;
}

class ParticleContentLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        window = std::make_unique<PostureRenderer>(DistDir() + "/Content", HL_OGRE_PLUGIN_DIR, kWidth, kHeight,
                                                   PostureRenderer::View::Client);
    }
    std::unique_ptr<PostureRenderer> window;
};
} // namespace

TEST_F(ParticleContentLookTest, HalosKeepTheirColour)
{
    // A burst of a hundred and sixty sparks: however many overlap, a yellow halo stays yellow.
    const Colour yellow = MeanColour(window->RenderEffect(Quor::Aureola, 0, 0.3f, false));
    ASSERT_GT(yellow.lit, 100u);
    EXPECT_GT(yellow.rgb[0], 0.8);
    EXPECT_GT(yellow.rgb[1], 0.55);
    EXPECT_LT(yellow.rgb[2], 0.55);
    EXPECT_GT(yellow.rgb[0] - yellow.rgb[2], 0.35) << "not yellow but white";

    const Colour silver = MeanColour(window->RenderEffect(Quor::Aureola, 1, 0.3f, false));
    ASSERT_GT(silver.lit, 100u);
    for (double channel : silver.rgb)
        EXPECT_GT(channel, 0.7) << "silver is light";
    EXPECT_GE(silver.rgb[2], silver.rgb[0]) << "a cool silver, not gold";
    EXPECT_LT(silver.rgb[0] - silver.rgb[2], 0.05);
}

TEST_F(ParticleContentLookTest, FlashStarsAreStarsNotSquares)
{
    const std::vector<Blob> blobs = Blobs(window->RenderEffect(Quor::FlashStar, 0, 2.6f, false));
    size_t stars = 0;
    for (const Blob& blob : blobs)
    {
        if (blob.Size() < 7)
            continue; // too small to have a shape
        ++stars;
        // Four thin arms and a small core cover well under half of their box; a sprite square fills it.
        EXPECT_LT(blob.Fill(), 0.55) << "a blob of " << blob.pixels << " pixels at " << blob.left << "," << blob.top;
    }
    EXPECT_GE(stars, 2u) << "the stars are drawn";
}

TEST_F(ParticleContentLookTest, SpritesBringTheirOwnSmallerLevels)
{
    // A sprite whose smaller levels the GL library had to make cost the software rasteriser several
    // milliseconds each while the pet started; the sprites carry them.
    window->RenderEffect(Quor::Aureola, 0, 0.1f, false);
    size_t sprites = 0;
    for (const auto& [handle, resource] : Ogre::MaterialManager::getSingleton().getResourceIterator())
    {
        const auto material = std::static_pointer_cast<Ogre::Material>(resource);
        if (material->getName().rfind("Quor/", 0) != 0)
            continue;
        material->load();
        for (const Ogre::TextureUnitState* unit : material->getTechnique(0)->getPass(0)->getTextureUnitStates())
        {
            const Ogre::TexturePtr& texture = unit->_getTexturePtr();
            ASSERT_TRUE(texture && texture->isLoaded()) << material->getName();
            ++sprites;
            EXPECT_GT(texture->getNumMipmaps(), 0u) << texture->getName();
            EXPECT_EQ(texture->getUsage() & Ogre::TU_AUTOMIPMAP, 0) << texture->getName() << " has its levels made";
        }
    }
    EXPECT_GE(sprites, 9u);
}
