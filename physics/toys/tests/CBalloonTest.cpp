#include "physics/toys/CBalloon.h"

#include "bus/MessageIds.h"
#include "physics/cloth/MyCloth.h"
#include "physics/cloth/SoapBubbleManager.h"
#include "physics/toys/tests/RopeBalloonFixture.h"

#include <gmock/gmock.h>

namespace toytest
{
namespace
{
/// The balloon with its reach step open to the test.
class BalloonProbe : public CBalloon
{
public:
    using CBalloon::CBalloon;
    void Reach() { ReachToy(); }
};

class CBalloonTest : public RopeBalloonFixture
{
protected:
    CBalloon* Balloon() const { return dynamic_cast<CBalloon*>(toys->GetCurrentToy()); }
};

TEST_F(CBalloonTest, EachGameBlowsAFreshBubbleThatIsTheBodyOfTheGame)
{
    for (int game = 0; game < 4; ++game)
    {
        SCOPED_TRACE(game);
        toys->StartToy("Balloon", "", 100, 100);
        ASSERT_TRUE(toys->IsPlaying());
        CBalloon* toy = Balloon();
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->GetClassName(), "CBalloon");
        ASSERT_NE(toy->GetBubble(), nullptr);
        EXPECT_EQ(toy->GetToyNode(), toy->GetBubble()->GetNode());
        EXPECT_EQ(physics->GetCurrentBody(), toy->GetBubble()->GetSoftBody());
        EXPECT_EQ(toy->GetCarryMode(), 1);
        // Earlier games' bubbles burst first: the new one is the only one, with the first bubble's pressure.
        EXPECT_EQ(Bubbles().GetCount(), 1);
        EXPECT_FLOAT_EQ(toy->GetBubble()->GetSoftBody()->GetPressure(), SoapBubbleManager::kFirstPressure);
        for (int frame = 0; frame < 5; ++frame)
            Frame();
        toys->StopToy();
        EXPECT_EQ(physics->GetCurrentBody(), nullptr);
        // The game's bubble is gone from the screen with its game.
        EXPECT_EQ(Bubbles().GetCount(), 1);
        EXPECT_FALSE(Bubbles().GetNewest()->GetManualObject()->isVisible());
    }
    EXPECT_EQ(Bubbles().GetNameCounter(), 4);
}

TEST_F(CBalloonTest, WithoutTheBubbleMeshTheGameIsRefused)
{
    std::filesystem::current_path(std::filesystem::temp_directory_path()); // no "../Content" here
    toys->StartToy("Balloon", "", 100, 100);
    EXPECT_FALSE(toys->IsPlaying());
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
    EXPECT_EQ(Bubbles().GetCount(), 0);
    EXPECT_EQ(activity.GetState(), CDogActionState::Idle);
    for (int frame = 0; frame < 3; ++frame)
        Frame(); // nothing refers to a missing bubble
}

TEST_F(CBalloonTest, ThePetBlowsTheBubbleUntilItBurstsAndTheGameEnds)
{
    const Ogre::Vector3 home = petNode->getPosition();
    toys->StartToy("Balloon", "", 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    Frame();
    // The user's double click sets the bubble going.
    NxOgreFrameListener::ProcessMessage(physics->GetFrameListener(), 0, WM_LBUTTONDBLCLK, 0, 0);
    ASSERT_TRUE(physics->IsThrown());
    int maxCount = 0;
    bool thrownPast20 = true;
    std::vector<int> stages{toys->GetStage()};
    for (int frame = 0; frame < 30 * 120 && toys->IsPlaying(); ++frame)
    {
        Frame();
        if (toys->IsPlaying() && stages.back() != toys->GetStage())
            stages.push_back(toys->GetStage());
        maxCount = std::max(maxCount, Bubbles().GetBlowCount());
        if (toys->IsPlaying() && Bubbles().GetBlowCount() > CBalloon::kThrownAfter)
            thrownPast20 = thrownPast20 && physics->IsThrown();
    }
    EXPECT_FALSE(toys->IsPlaying()) << testing::PrintToString(stages) << " blows " << maxCount;
    EXPECT_GT(maxCount, CBalloon::kBurstAfter);
    EXPECT_TRUE(thrownPast20);
    EXPECT_THAT(stages, testing::Contains(int(CToySystem::Ending)));
    EXPECT_EQ(Bubbles().GetCount(), 0); // burst
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
    EXPECT_TRUE(home.positionEquals(petNode->getPosition(), 1e-3f));
    EXPECT_EQ(activity.GetState(), CDogActionState::Idle);
    // The blows were reported on the console: "SetTearable", the count, "pick up".
    std::vector<std::string> lines;
    for (const ParamList& p : posted[Msg::ConsoleLine])
        if (!p.empty())
            lines.push_back(p.front());
    EXPECT_THAT(lines, testing::IsSupersetOf({std::string("SetTearable"), std::string("pick up"), std::string("10")}));
}
// The blow count decides: past 20 blows the bubble goes off on its own, past 75 all bubbles burst and the pet
// is tired of the game. The count grows by two after the tenth blow: 20, 22, ..., 74, 76.
TEST_F(CBalloonTest, PastTwentyBlowsTheBubbleFliesAndPastSeventyFiveItBursts)
{
    auto probe = std::make_unique<BalloonProbe>(*toys);
    BalloonProbe* toy = probe.get();
    ASSERT_TRUE(toys->Add("probeBalloon", std::move(probe)));
    toys->StartToy("probeBalloon", "", 100, 100);
    ASSERT_TRUE(toys->IsPlaying());
    toy->Distance = Ogre::Vector3(100.0f, 0.0f, 0.0f); // beyond HitRange: the step itself blows nothing
    struct Threshold
    {
        int count;
        bool thrown;
        bool burst;
    };
    for (const Threshold& t : {Threshold{20, false, false}, Threshold{22, true, false}, Threshold{74, true, false},
                               Threshold{76, true, true}})
    {
        SCOPED_TRACE(t.count);
        while (Bubbles().GetBlowCount() < t.count)
            Bubbles().Blow();
        ASSERT_EQ(Bubbles().GetBlowCount(), t.count);
        physics->SetThrown(false);
        toy->Reach();
        EXPECT_EQ(physics->IsThrown(), t.thrown);
        EXPECT_EQ(Bubbles().GetCount(), t.burst ? 0 : 1);
        EXPECT_EQ(toys->GetStage(), t.burst ? CToySystem::Ending : CToySystem::Select);
    }
    EXPECT_EQ(physics->GetCurrentBody(), nullptr);
}

} // namespace
} // namespace toytest
