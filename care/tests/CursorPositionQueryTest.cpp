// The cursor query on the care scene: picking the soap or the shower head under the cursor, the shower
// following the transparent plane, the soap's speed, the release and the debug text.
#include "care/tests/CareSceneFixture.h"

#include "care/CursorPositionQuery.h"
#include "platform/desktop/IDesktopQuery.h"

#include <OGRE/OgreCamera.h>

#include <optional>

namespace caretest
{
namespace
{
/// The cursor where the test puts it, over a window at (100, 50) of 320 x 240.
struct FakeDesktop : IDesktopQuery
{
    bool CursorPosition(POINT& point) override
    {
        point = cursor;
        return true;
    }
    std::vector<DesktopWindowInfo> TopLevelWindows() override { return {}; }
    bool WindowRect(HWND, RECT& rect) override
    {
        rect = {100, 50, 420, 290};
        return true;
    }
    POINT cursor{260, 170}; // the window's centre
};

class CursorPositionQueryTest : public CareScene
{
protected:
    void SetUp() override
    {
        CareScene::SetUp();
        previous = IDesktopQuery::Install(&desktop);
        scene->getCamera("PlayerCam")->setNearClipDistance(0.1f);
        care->CreateBathEffects();
        // The soap a little in front of the plane, both on the camera's axis; the shower head further up.
        Place("Soap", "yuhua.mesh", {0.f, 0.78f, 2.f}, 1.f);
        Place("TransparentEntity", "goupen.mesh", {0.f, 0.f, 0.f}, 40.f);
        query.Init(1, scene);
    }
    void TearDown() override
    {
        IDesktopQuery::Install(previous);
        // Its queries belong to the scene manager, which the scene's tear-down destroys.
        owned.reset();
        CareScene::TearDown();
    }
    void Place(const std::string& entity, const std::string& mesh, const Ogre::Vector3& at, float scale)
    {
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(entity + "_Place", at);
        node->attachObject(scene->createEntity(entity, mesh));
        node->setScale(Ogre::Vector3(scale));
        node->_update(true, true);
    }

    FakeDesktop desktop;
    IDesktopQuery* previous = nullptr;
    std::optional<CursorPositionQuery> owned{std::in_place, &widgets};
    CursorPositionQuery& query = *owned;
};

TEST_F(CursorPositionQueryTest, WithoutInitNothingIsPickedAndTheFrameDoesNothing)
{
    CursorPositionQuery fresh(&widgets);
    EXPECT_TRUE(fresh.PickTool());
    EXPECT_EQ(fresh.GetToolName(), "");
    EXPECT_TRUE(fresh.frameStarted({0.f, 0.1f}));
    EXPECT_TRUE(fresh.frameEnded({0.f, 0.1f}));
    EXPECT_EQ(fresh.GetDebugText(), "");
}

TEST_F(CursorPositionQueryTest, TheSoapUnderTheCursorIsPickedWithThePlanePointBehindIt)
{
    ASSERT_TRUE(query.PickTool());
    EXPECT_TRUE(query.IsSoapPicked());
    EXPECT_FALSE(query.IsShowerPicked());
    EXPECT_EQ(query.GetToolName(), "Soap");
    EXPECT_NEAR(query.GetSoapPoint().z, 0.f, 1e-3f);
    EXPECT_FALSE(care->IsBathing());
    // Disabled, the frame start leaves the speed alone; enabled, it measures the cursor's travel.
    desktop.cursor = {292, 170};
    query.frameStarted({0.f, 0.5f});
    EXPECT_EQ(query.GetSpeed(), 0.f);
    query.SetEnabled(true);
    query.frameStarted({0.f, 0.5f});
    EXPECT_NEAR(query.GetSpeed(), 0.2f, 1e-4f); // a tenth of the width in half a second
    query.frameEnded({0.f, 0.5f});
    EXPECT_EQ(query.GetDebugText(), "Debug Information: 0.75\nCursor Position: Position X - 0.6  Position Y - 0.5");
}

TEST_F(CursorPositionQueryTest, TheShowerHeadStartsTheBathAndTheShowerFollowsThePlane)
{
    scene->destroyEntity("Soap");
    // The care widget's shower head, brought in front of the camera.
    scene->getSceneNode("Bath_Node")->setPosition(0.f, 0.78f, 1.5f);
    scene->getSceneNode("Adjutage_Node")->setScale(Ogre::Vector3(1.f));
    scene->getRootSceneNode()->_update(true, false);
    care->StopEffect(kCareBath);
    ASSERT_TRUE(query.PickTool());
    EXPECT_TRUE(query.IsShowerPicked());
    EXPECT_EQ(query.GetToolName(), "Adjutage");
    EXPECT_TRUE(care->IsBathing());
    query.SetEnabled(true);
    desktop.cursor = {260, 110}; // a quarter up the window
    query.frameStarted({0.f, 0.1f});
    const Ogre::Vector3 shower = scene->getSceneNode("Bath_Node")->getPosition();
    EXPECT_NEAR(shower.z, 0.f, 1e-3f);
    EXPECT_GT(shower.y, 0.8f);
    query.ReleaseTool();
    EXPECT_EQ(query.GetToolName(), " ");
    EXPECT_FALSE(query.IsShowerPicked());
    EXPECT_FALSE(care->IsBathing());
}

TEST_F(CursorPositionQueryTest, NothingUnderTheCursorPicksNothing)
{
    desktop.cursor = {110, 60}; // the window's top left corner: the plane only
    EXPECT_FALSE(query.PickTool());
    EXPECT_FALSE(query.IsSoapPicked());
    EXPECT_FALSE(query.IsShowerPicked());
    EXPECT_EQ(query.GetPickedObject(), nullptr);
}
} // namespace
} // namespace caretest
