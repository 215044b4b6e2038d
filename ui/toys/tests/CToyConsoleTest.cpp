/*
 * Tests the toy console window and the ToyArtwork cards it shows. The fixture gives the console a
 * callback that counts how often the toy is tired, so stop-button clicks can be counted. Other
 * tests read the stop button's images and the window mask. The card tests call TextsFor and
 * ConsolePicture directly with no background, so plain paper is used. They compare titles, and the
 * pixels around the toy drawing, across every toy in one shared case list.
 */
#include "ui/toys/CToyConsole.h"
#include "skin/CPetBitmapButton.h"
#include "ui/tests/UiTestSupport.h"
#include "ui/toys/ToyArtwork.h"

#include <QTest>

#include <string>
#include <vector>

namespace
{
class CToyConsoleTest : public uitest::ApplicationTest
{
protected:
    int tired = 0;
    // Declared after tired, so the counter is initialised before the callback that increments it
    // can run.
    CToyConsole console{[this] { ++tired; }};
};

TEST_F(CToyConsoleTest, MadeHiddenAndPlacedWithItsOwnSize)
{
    EXPECT_FALSE(console.isVisible());
    EXPECT_EQ(241, console.GetWidth());
    EXPECT_EQ(181, console.GetHeight());
    // geometry reports the given top-left corner together with the console's own 241 x 181 size.
    console.ShowAt(1669, 859);
    EXPECT_TRUE(console.isVisible());
    EXPECT_EQ(QRect(1669, 859, 241, 181), console.geometry());
}

TEST_F(CToyConsoleTest, TheStopButtonTiresTheToyOncePerClickAndHides)
{
    console.ShowAt(0, 0);
    QWidget* stop = console.Control(CToyConsole::kTireButton);
    ASSERT_NE(nullptr, stop);
    QTest::mousePress(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    EXPECT_EQ(0, tired); // not at the press
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    EXPECT_EQ(1, tired);
    EXPECT_FALSE(console.isVisible());

    // Second round: a press released off the button is not a click, so the count stays at 1 and
    // the console stays shown.
    console.ShowAt(0, 0);
    QTest::mousePress(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50)); // let go elsewhere: no click
    EXPECT_EQ(1, tired);
    EXPECT_TRUE(console.isVisible());
}
} // namespace

namespace
{
TEST_F(CToyConsoleTest, TheStopButtonShowsPressedImageTwoAndTheCornersAreCutSmall)
{
    console.ShowAt(0, 0);
    auto* stop = dynamic_cast<CPetBitmapButton*>(console.Control(CToyConsole::kTireButton));
    ASSERT_NE(nullptr, stop);
    EXPECT_EQ(1, stop->Image(CPetBitmapButton::kFocusOrHover));
    QTest::mousePress(stop, Qt::LeftButton, Qt::NoModifier, stop->rect().center());
    EXPECT_EQ(2, stop->ChosenImage());
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    // After a release outside, the button falls back to image 0.
    EXPECT_EQ(0, stop->ChosenImage());
    // Points two pixels in from the corners must stay inside the mask. (240,178) is two pixels
    // above the bottom-right corner of the 241 x 181 window.
    for (const QPoint p : {QPoint(2, 0), QPoint(0, 2), QPoint(238, 0), QPoint(240, 178)})
        EXPECT_TRUE(console.mask().contains(p)) << p.x() << "," << p.y();
}
} // namespace

namespace
{
TEST_F(CToyConsoleTest, ExplainsTheToyThatPlays)
{
    // The console starts on the ball's card, grabbed here as the reference image.
    const QImage ball = console.grab().toImage();
    console.ExplainToy("CRope");
    EXPECT_EQ("CRope", console.ExplainedToy());
    EXPECT_NE(ball, console.grab().toImage());
    console.ExplainToy("CToy");
    // "CToy" with no toy name falls back to the ball, so the grab matches the first one pixel for
    // pixel.
    EXPECT_EQ(ball, console.grab().toImage());
    console.ExplainToy("CToy", "flydisk"); // the fetch game's disk has a card of its own
    EXPECT_EQ("flydisk", console.ExplainedToyName());
    EXPECT_NE(ball, console.grab().toImage());
}

TEST(ToyArtworkTest, EveryToyButTheFetchGameHasItsOwnTitle)
{
    // The toy name is left to its default, which is not in the fetch list, so this is the ball.
    const std::string ball = ToyArtwork::TextsFor("CToy").title;
    EXPECT_EQ("和狗狗玩球", ball);
    EXPECT_EQ(ball, ToyArtwork::TextsFor("CToy", "ball").title);
    for (const char* kind : {"CRope", "CSpiralToy", "CBalloon", "CVase", "CDragonFly"})
        EXPECT_NE(ball, ToyArtwork::TextsFor(kind).title) << kind;
    // A class found in neither table also falls back to the ball.
    EXPECT_EQ(ball, ToyArtwork::TextsFor("CSomethingNew").title);
    EXPECT_EQ(ball, ToyArtwork::TextsFor("CToy", "somethingNew").title);
}

// The content starts the top through the fetch game too ("toy" with the top's name): the card is the top's.
class ToyArtworkFetchGameTest : public uitest::ApplicationTest
{
};

TEST_F(ToyArtworkFetchGameTest, PlaysTheTopWithTheTopsCard)
{
    // EXPECT_STREQ compares the texts, not the pointers.
    EXPECT_STREQ(ToyArtwork::TextsFor("CSpiralToy").title, ToyArtwork::TextsFor("CToy", "spiralToy").title);
    const QImage top = ToyArtwork::ConsolePicture(nullptr, "CSpiralToy", "spiralToy").toImage();
    // The whole card must match pixel for pixel, not just the title.
    EXPECT_EQ(top, ToyArtwork::ConsolePicture(nullptr, "CToy", "spiralToy").toImage());
}

struct ExplainedToy
{
    const char* className;
    const char* toyName;
    const char* titleWord; ///< the toy's own word in the card's title
};

// A function-local static, so the suite's instantiation and each test's inner loop share one list.
const std::vector<ExplainedToy>& ToyArtworkCardTestCases()
{
    static const std::vector<ExplainedToy> cases = {
        {"CToy", "ball", "球"},    {"CToy", "flydisk", "飞盘"},           {"CToy", "cube", "积木"},
        {"CRope", "rope", "绳子"}, {"CSpiralToy", "spiralToy", "陀螺"},   {"CBalloon", "bubble", "泡泡"},
        {"CVase", "vase", "花瓶"}, {"CDragonFly", "dragonFly", "竹蜻蜓"},
    };
    return cases;
}

class ToyArtworkCardTest : public uitest::ApplicationTest, public testing::WithParamInterface<ExplainedToy>
{
};

// Each toy's card names that toy and shows its own picture: no two toys share a title or a drawing.
TEST_P(ToyArtworkCardTest, NamesAndShowsTheToyThatPlays)
{
    const ExplainedToy& toy = GetParam();
    const QString title = QString::fromUtf8(ToyArtwork::TextsFor(toy.className, toy.toyName).title);
    EXPECT_TRUE(title.contains(QString::fromUtf8(toy.titleWord))) << title.toStdString();
    const QImage card = ToyArtwork::ConsolePicture(nullptr, toy.className, toy.toyName).toImage();
    // The picture's corner of the card: the toy at the end of its arc.
    const QRect picture(96, 124, 34, 30);
    for (const ExplainedToy& other : ToyArtworkCardTestCases())
    {
        // Class and toy name are compared as strings so that only the case under test is skipped.
        if (std::string(other.className) == toy.className && std::string(other.toyName) == toy.toyName)
            continue;
        EXPECT_NE(title, QString::fromUtf8(ToyArtwork::TextsFor(other.className, other.toyName).title))
            << other.toyName;
        const QImage otherCard = ToyArtwork::ConsolePicture(nullptr, other.className, other.toyName).toImage();
        // QImage comparison counts any single differing pixel as a different drawing.
        EXPECT_NE(card.copy(picture), otherCard.copy(picture)) << toy.toyName << " is drawn as " << other.toyName;
    }
}

// No name generator is given, so the cases are named by index 0..7.
INSTANTIATE_TEST_SUITE_P(Toys, ToyArtworkCardTest, testing::ValuesIn(ToyArtworkCardTestCases()));
} // namespace
