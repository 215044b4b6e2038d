/*
 * Tests CPetWidget's picking and its plain value and frame-listener behaviour. The picking test
 * starts the full application and projects the dog's world bounding-box centre through the camera
 * into pet-window pixels. At that point both PickObjectAt and the name-filtered FindObjectAt must
 * hit "DogMesh". A corner, an unknown name or a null window must give nothing. The second test
 * builds a widget with no scene or camera and checks the value rules, and that frame callbacks and
 * messages all return false or zero.
 */
#include "presentation/CPetWidget.h"

#include "app/tests/HLApplicationFixture.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreFrameListener.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

namespace
{
using CPetWidgetPickingTest = hltest::HLApplicationFixture;

TEST_F(CPetWidgetPickingTest, PetCentrePicksTheDogAndAnEmptyCornerNothing)
{
    HLApplication app(std::make_unique<hltest::RecordingHooks>(journal_));
    ASSERT_TRUE(app.setup());
    Ogre::Camera* camera = app.GetCamera();
    // The root node is updated by hand so world bounding boxes are current before any frame has
    // been rendered.
    app.GetSceneManager()->getRootSceneNode()->_update(true, false);

    // Where the pet's centre lands in the pet window.
    const Ogre::Vector3 centre = app.GetDogEntity()->getWorldBoundingBox(true).getCenter();
    // View then projection gives normalised device coordinates from -1 to 1; for example ndc.x of
    // 0 on a 240-pixel-wide window maps to x 120.
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * centre);
    const int width = app.GetPetWindow()->width();
    const int height = app.GetPetWindow()->height();
    const int x = static_cast<int>((ndc.x + 1.f) / 2.f * static_cast<float>(width));
    // Y is flipped because device y grows upward while window rows grow downward; ndc.y of 1 gives
    // row 0.
    const int y = static_cast<int>((1.f - ndc.y) / 2.f * static_cast<float>(height));
    const auto window = static_cast<HWND>(app.GetPetWindow()->winId());

    CPetWidget widget(app.GetSceneManager(), camera);
    Ogre::MovableObject* picked = widget.PickObjectAt(x, y, window);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getName(), "DogMesh");
    Ogre::MovableObject* found = widget.FindObjectAt(x, y, window, "DogMesh");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), "DogMesh");

    EXPECT_EQ(widget.PickObjectAt(1, 1, window), nullptr);
    EXPECT_EQ(widget.FindObjectAt(x, y, window, "NoSuchObject"), nullptr);
    EXPECT_EQ(widget.PickObjectAt(x, y, 0), nullptr); // no window, no client area to aim through
}

TEST(CPetWidgetTest, ValueKeepsNonZeroValuesAndBaseTakesNothing)
{
    CPetWidget widget(nullptr, nullptr);
    EXPECT_EQ(widget.GetName(), "");
    widget.SetValue(5);
    // Setting zero leaves the earlier 5 in place; only ClearValue brings the value back to zero.
    widget.SetValue(0);
    EXPECT_EQ(widget.GetValue(), 5);
    widget.ClearValue();
    EXPECT_EQ(widget.GetValue(), 0);
    Ogre::FrameEvent event{};
    EXPECT_FALSE(widget.frameStarted(event));
    EXPECT_FALSE(widget.frameRenderingQueued(event));
    EXPECT_FALSE(widget.frameEnded(event));
    for (UINT message : {WM_MOUSEMOVE, WM_KEYDOWN, WM_COMMAND})
        EXPECT_EQ(widget.ProcessMessage(1, message, 0, 0), 0);
    // No scene or no such window: nothing to pick.
    EXPECT_EQ(widget.PickObjectAt(10, 10, 0), nullptr);
}
} // namespace
