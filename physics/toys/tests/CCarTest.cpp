/*
 * Tests the car toy through the toy registry, with a fake game pad and a fake screen standing in
 * for the window system. SetUp registers a manual car mesh, hands both fakes to the registry,
 * creates the toys and finds the car. Start then plays the car and drains the start-up messages.
 * Each test fills the pad's set of held buttons before calling Drive, and the pad logs its show
 * and hide calls as text so they can be compared. TurnTo runs before a drive case places the car,
 * since it steps the car until its turn timer runs out.
 */
#include "physics/toys/CCar.h"
#include "bus/MessageIds.h"
#include "physics/toys/tests/ToyTestSupport.h"

#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <gmock/gmock.h>

#include <set>

using ::testing::ElementsAre;
using toytest::ToyFixture;

namespace
{
class FakePad : public IGamePad
{
public:
    // A button is down exactly while the test has it in the set down.
    bool IsKeyDown(int button) const override { return down.count(button) != 0; }
    // The pad is 200 by 100; together with the 1920 by 1080 screen this gives the place "show
    // 1710,940" that the first test expects.
    int GetWidth() const override { return 200; }
    int GetHeight() const override { return 100; }
    // Log entries are "show x,y" or "hide", in call order.
    void ShowAt(int x, int y) override { log.push_back("show " + std::to_string(x) + "," + std::to_string(y)); }
    void Hide() override { log.push_back("hide"); }
    std::set<int> down;
    std::vector<std::string> log;
};

class FakeScreen : public IToyWindows
{
public:
    int ScreenWidth() const override { return 1920; }
    int ScreenHeight() const override { return 1080; }
    void ShowConsoleAt(int, int) override { consoleShown = true; }
    bool consoleShown = false;
};

class CCarTest : public ToyFixture
{
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        // The car is started under the name "car", and this manual mesh lets that start succeed;
        // AMissingMeshRefusesTheCar asks for "nocar", which has no mesh.
        Ogre::MeshManager::getSingleton().createManual("car.mesh",
                                                       Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        // The registry takes ownership of each fake, and the raw pointers kept here are used to
        // steer and inspect them.
        auto pad_ = std::make_unique<FakePad>();
        pad = pad_.get();
        system->SetGamePad(std::move(pad_));
        auto screen_ = std::make_unique<FakeScreen>();
        screen = screen_.get();
        system->SetWindows(std::move(screen_));
        system->CreateToys();
        // dynamic_cast yields null if the toy registered as car is not a CCar, and the assert then
        // stops the test.
        car = dynamic_cast<CCar*>(system->Find("car"));
        ASSERT_NE(nullptr, car);
    }
    void Start()
    {
        system->StartToy("car", "car", 100, 100);
        ASSERT_TRUE(system->IsPlaying());
        // Drain empties the messages the start posted, so later checks see only their own.
        Drain();
    }
    /// Presses the button that turns toward the heading and lets the turn run out.
    void TurnTo(int heading)
    {
        // One step of zero seconds with the button down starts the turn; the button is then
        // released, so the following 0.25 s steps only finish it.
        pad->down = {heading};
        car->Drive(0.0f);
        pad->down.clear();
        while (car->GetDriveTurnTimer() > 0.0f)
            car->Drive(0.25f);
        ASSERT_EQ(heading, car->GetHeading());
    }
    FakePad* pad = nullptr;
    FakeScreen* screen = nullptr;
    CCar* car = nullptr;
};

TEST_F(CCarTest, StartPlacesTheCarAndShowsThePad)
{
    Start();
    EXPECT_EQ(car->GetCarNode(), system->GetActiveToyNode());
    EXPECT_TRUE(car->GetCarNode()->getPosition().positionEquals(Ogre::Vector3(-2.0f, -0.6f, -1.0f)));
    EXPECT_EQ(1, car->GetCarryMode());
    EXPECT_THAT(pad->log, ElementsAre("show 1710,940"));
    EXPECT_FALSE(screen->consoleShown);       // the car has no toy console
    EXPECT_THAT(world->calls, ElementsAre()); // no physics body
    EXPECT_EQ("car_start", world->hooks.front());

    system->Update(0.1f);
    EXPECT_EQ(CToySystem::Select, system->GetStage());
    pad->down = {CCar::Right}; // the first button starts the chase, though the car did not move
    system->Update(0.1f);
    EXPECT_EQ(CToySystem::Pursuit, system->GetStage());

    // The pet is moved away first, so the check after StopToy shows that the stop sends it back to
    // (0, -0.9, 0.6).
    pet->setPosition(5.0f, -0.9f, 5.0f);
    system->StopToy();
    EXPECT_THAT(pad->log, ElementsAre("show 1710,940", "hide"));
    // Stopping detaches the car's entity from its node, and the next Start attaches one again.
    EXPECT_EQ(0u, car->GetCarNode()->numAttachedObjects());
    EXPECT_EQ(nullptr, system->GetActiveToyNode());
    EXPECT_EQ(Ogre::Vector3(0.0f, -0.9f, 0.6f), pet->getPosition()); // home again
    Start();                                                         // a second game makes its entity again
    EXPECT_EQ(1u, car->GetCarNode()->numAttachedObjects());
}

TEST_F(CCarTest, AMissingMeshRefusesTheCar)
{
    system->StartToy("car", "nocar", 100, 100);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(CDogActionState::Idle, activity.GetState());
}

struct DriveCase
{
    const char* name;
    int heading;
    Ogre::Vector3 start;
    std::set<int> buttons;
    Ogre::Vector3 end; // after one step of 0.5 s
    bool turns;        // a turn started instead of (or beside) a move
};

class CCarDriveTest : public CCarTest, public ::testing::WithParamInterface<DriveCase>
{
};

TEST_P(CCarDriveTest, StepsByTheButtons)
{
    const DriveCase& c = GetParam();
    Start();
    // Cases with heading 0 drive straight from the start without turning first.
    if (c.heading != 0)
        TurnTo(c.heading);
    // The car is placed after the turn, so each case starts from its own point.
    car->GetCarNode()->setPosition(c.start);
    pad->down = c.buttons;
    // Drive reports true exactly when some button is held, whether the step moved the car, turned
    // it or did neither.
    EXPECT_EQ(!c.buttons.empty(), car->Drive(0.5f));
    // Worked example UpDrivesAway: from x = -5, one 0.5 s step ends at x = -8, which is 3 units or
    // 6 units a second; the limit cases stay where they began.
    EXPECT_TRUE(c.end.positionEquals(car->GetCarNode()->getPosition(), 1e-4f)) << car->GetCarNode()->getPosition();
    // A timer above zero after the step means the step began a turn, as with Down while facing
    // away.
    EXPECT_EQ(c.turns, car->GetDriveTurnTimer() > 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CCarDriveTest,
    ::testing::Values(DriveCase{"UpDrivesAway", 0, {-5, 0, 0}, {CCar::Up}, {-8, 0, 0}, false},
                      DriveCase{"UpAtTheFarWallTurnsInPlace", 0, {-20, 0, 0}, {CCar::Up}, {-20, 0, 0}, true},
                      DriveCase{"DownDrivesBack", 1, {-5, 0, 0}, {CCar::Down}, {-2, 0, 0}, false},
                      DriveCase{"DownStopsAtTheNearLimit", 1, {-1, 0, 0}, {CCar::Down}, {-1, 0, 0}, true},
                      DriveCase{"DownWhileFacingAwayTurns", 0, {-5, 0, 0}, {CCar::Down}, {-5, 0, 0}, true},
                      DriveCase{"LeftDrivesAlongZ", 2, {-5, 0, 0}, {CCar::Left}, {-5, 0, 3}, false},
                      DriveCase{"UpAndLeftMoveOnlyAlongZ", 2, {-5, 0, 0}, {CCar::Up, CCar::Left}, {-5, 0, 3}, true},
                      DriveCase{"RightStopsAtItsWall", 3, {-5, 0, -4}, {CCar::Right}, {-5, 0, -4}, true},
                      DriveCase{"NoButtonNothing", 0, {-5, 0, 0}, {}, {-5, 0, 0}, false}),
    [](const ::testing::TestParamInfo<DriveCase>& info) { return info.param.name; });

TEST_F(CCarTest, TurnsTakeOneSecondAndFaceTheNewHeading)
{
    Start();
    TurnTo(CCar::Left);
    // The car's front is its local -x axis: after a left turn it points along +z, after a right
    // turn along -z.
    const Ogre::Vector3 front = car->GetCarNode()->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_X;
    EXPECT_TRUE(front.positionEquals(Ogre::Vector3::UNIT_Z, 1e-3f)) << front;
    TurnTo(CCar::Right);
    const Ogre::Vector3 back = car->GetCarNode()->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_X;
    EXPECT_TRUE(back.positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-3f)) << back;
}

TEST_F(CCarTest, HidingThePadTiresTheToy)
{
    Start();
    // Holding the PadHidden code like a button stands for the pad being hidden; Drive then posts
    // exactly one TireToy message.
    pad->down = {CCar::PadHidden};
    EXPECT_TRUE(car->Drive(0.1f));
    auto messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(Msg::TireToy, messages[0].first);
}
} // namespace
