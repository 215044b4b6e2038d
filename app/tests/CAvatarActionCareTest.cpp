#include "app/avatar/CAvatarAction.h"
#include "app/input/IDownloadGate.h"
#include "bus/MessageIds.h"
#include "care/CCareEffects.h"
#include "care/tests/CareSceneFixture.h"

// The avatar handler playing the care widget's effects, on the care widget's scene.
namespace caretest
{
using CAvatarActionCareTest = CareScene;

TEST_F(CAvatarActionCareTest, AvatarHandlerDrivesEatingOnlyWhileIdle)
{
    CAvatarAction avatar;
    avatar.SetActivity(&activity);
    avatar.SetCareEffects(std::make_unique<CCareEffects>(*care));
    ASSERT_TRUE(avatar.Attach(scene));
    bus.AddHandler(&avatar);
    // The download gate's answer: the food's files were already there.
    const ParamList eat = {"1", "", IDownloadGate::kComplete, IDownloadGate::kExisted};
    activity.SetState(2); // drinking: eating is refused
    bus.PostWithParams(Msg::Eat, eat);
    bus.Dispatch();
    EXPECT_FALSE(care->IsEating());
    activity.SetState(0);
    bus.PostWithParams(Msg::Eat, eat);
    bus.Dispatch();
    EXPECT_TRUE(care->IsEating());
    EXPECT_EQ(1, activity.GetState());
}
} // namespace caretest
