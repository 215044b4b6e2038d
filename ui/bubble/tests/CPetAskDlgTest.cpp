/*
 * Tests the drawn artwork, the order of frames over two cycles, the timer, clicks with each mouse
 * button, and placement. The bubble gets a fixed pet rectangle and a 1024 × 768 desktop through
 * its Context callbacks, so placement does not depend on the real screen.
 */
#include "ui/bubble/CPetAskDlg.h"
#include "testsupport/Wait.h"
#include "ui/bubble/AskBubbleArt.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const ScreenRect kDesktop{0, 0, 1024, 768};
// With these fixed rectangles the expected position works out to the constant 492, 298 checked at
// the end.
const ScreenRect kPet{400, 300, 650, 650};

class CPetAskDlgTest : public uitest::ApplicationTest
{
protected:
    std::unique_ptr<CPetAskDlg> MakeBubble()
    {
        CPetAskDlg::Context context;
        context.petWindow = [] { return kPet; };
        context.desktop = [] { return kDesktop; };
        return std::make_unique<CPetAskDlg>(std::move(context));
    }
};
} // namespace

TEST_F(CPetAskDlgTest, ArtworkIsAMovingBubbleOnTransparency)
{
    const QImage first = AskBubbleArt::Frame(0);
    ASSERT_EQ(first.size(), QSize(AskBubbleArt::kWidth, AskBubbleArt::kHeight));
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "the corner lets the desktop through";
    // At (33, 12) in frame 0 the point lies inside the fill. The bubble's top edge is near y = 32
    // - 30.45 × 0.92 ≈ 4.
    EXPECT_EQ(qAlpha(first.pixel(AskBubbleArt::kWidth / 2, 12)), 255) << "the bubble is opaque";
    // Frame 31 / 4 = 7 has a phase of about 1.42 rad, so it sits about 3 px lower than frame 0.
    EXPECT_NE(first, AskBubbleArt::Frame(AskBubbleArt::kFrames / 4)) << "the frames differ";
    EXPECT_TRUE(AskBubbleArt::Frame(AskBubbleArt::kFrames).isNull());
    EXPECT_TRUE(AskBubbleArt::Frame(-1).isNull());
}

TEST_F(CPetAskDlgTest, ShowsEveryFrameOncePerCycleThenStartsAgain)
{
    // An empty Context uses the drawn artwork and the primary screen.
    CPetAskDlg bubble({});
    ASSERT_EQ(bubble.FrameCount(), 31u);
    bubble.show();
    std::vector<unsigned> shown;
    for (int i = 0; i < 62; ++i)
    {
        bubble.Step();
        // Each Step shows the frame chosen by the step before, starting from 0. So step i shows
        // frame i mod 31, and 62 steps cover two cycles, including the wrap from 30 to 0.
        shown.push_back(bubble.ShownFrame());
    }
    for (unsigned i = 0; i < 62; ++i)
        ASSERT_EQ(shown[i], i % 31) << "step " << i;
}

TEST_F(CPetAskDlgTest, AnimatesWhileShownAndAClickAnswersIt)
{
    auto owned = MakeBubble();
    CPetAskDlg& bubble = *owned;
    EXPECT_FALSE(bubble.IsAnimating());
    bubble.show();
    EXPECT_TRUE(bubble.IsAnimating());
    // The timer drives the steps on its own.
    EXPECT_TRUE(hltest::WaitRunningEvents([&] { return bubble.CurrentFrame() >= 2; }, 3000));

    // Only the left button answers; the guide's Start step waits on through the others.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton})
    {
        QTest::mouseClick(&bubble, other, Qt::NoModifier, bubble.rect().center());
        EXPECT_TRUE(bubble.isVisible());
        EXPECT_TRUE(bubble.IsAnimating());
    }
    uitest::Click(&bubble);
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_FALSE(bubble.IsAnimating());
    const unsigned frame = bubble.CurrentFrame();
    bubble.Step();
    // Step returns at once when animating_ is false, so the frame does not change.
    EXPECT_EQ(bubble.CurrentFrame(), frame) << "a hidden bubble stands still";
}

TEST_F(CPetAskDlgTest, PlacedAbovePetOnlyWhileShown)
{
    auto owned = MakeBubble();
    CPetAskDlg& bubble = *owned;
    bubble.move(5, 5);
    // The bubble is not shown yet, so it is neither placed nor moved.
    EXPECT_FALSE(bubble.PlaceAbovePet());
    EXPECT_EQ(bubble.pos(), QPoint(5, 5));

    bubble.show();
    ASSERT_TRUE(bubble.PlaceAbovePet());
    const ScreenRect expected = TipGeometry::AbovePet(kPet, bubble.width(), bubble.height(), kDesktop);
    EXPECT_EQ(bubble.pos(), QPoint(expected.left, expected.top));
    // Centred: (400 + 650) / 2 - 66 / 2 = 492. The top is 300 + 90 - 92 = 298, which puts the
    // bottom at 390.
    EXPECT_EQ(bubble.pos(), QPoint(492, 298)) << "centred on the pet, its bottom 90 px below the pet's top";
}
