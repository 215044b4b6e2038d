/*
 * Keeps the list of soap bubbles and drives them. CreateBubble builds a cloth from the OBJ file
 * with a fixed descriptor, wraps it in a SoapBubble and appends it. The newest bubble, the last in
 * the list, is the one that Blow and Grow act on. The blow count is shared state: each new bubble
 * resets it, and Blow uses it to choose when to push. LinkTo hands the physics links lambdas that
 * capture this manager, so Unlink must run before the manager is destroyed.
 */
#include "physics/cloth/SoapBubbleManager.h"

#include "physics/PhysicsLinks.h"
#include "physics/PhysicsScene.h"
#include "physics/cloth/MyCloth.h"

#include <OgreLogManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kObjPath = "../Content/pupfold/bubble.obj";
constexpr const char* kTexturePath = "../Content/pupfold/bubble.bmp";
const Real3 kPush(10.0f, 50.0f, 10.0f);

ClothDesc BubbleDesc(bool first)
{
    ClothDesc desc;
    // Half of a quarter turn; cos and sin of it form the rotation quaternion.
    const float half = 1.5707964f / 2;
    desc.orientation = Real4(std::cos(half), std::sin(half), 0.0f, 0.0f); // a quarter turn about x
    desc.thickness = 0.71f;
    desc.bendingStiffness = 0.3f;
    desc.stretchingStiffness = 0.71f;
    desc.damping = 0.5f;
    desc.friction = 0.5f;
    // A lone bubble starts stiff at 19.92. Any later bubble starts at 3.2, low enough for Grow to
    // inflate it.
    desc.pressure = first ? SoapBubbleManager::kFirstPressure : SoapBubbleManager::kLaterPressure;
    desc.collisionResponse = 1.0f;
    desc.attachmentResponse = 1.0f;
    desc.solverIterations = 5;
    desc.flags = ClothDesc::kGravity | ClothDesc::kPressure;
    return desc;
}

void Log(const std::string& text)
{
    // With no log manager the message is dropped.
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(text);
}
} // namespace

SoapBubbleManager::SoapBubbleManager(std::function<PxScene*()> scene, std::string objPath, std::string texturePath)
    : scene_(std::move(scene)), objPath_(objPath.empty() ? kObjPath : std::move(objPath)),
      texturePath_(texturePath.empty() ? kTexturePath : std::move(texturePath)),
      floorHeight_(PhysicsScene::kFloorDistance)
{
}

SoapBubbleManager::~SoapBubbleManager()
{
    Clear();
}

SoapBubbleManager& SoapBubbleManager::Instance()
{
    // The scene is looked up each time a bubble is made, not when this static is first built.
    static SoapBubbleManager manager([] { return PhysicsScene::Instance().GetNxOgreScene(); });
    return manager;
}

void SoapBubbleManager::LinkTo(PhysicsLinks& links)
{
    links.bubbleCount = [this] { return GetCount(); };
    links.updateBubbles = [this] { UpdateAll(); };
    links.growBubble = [this](bool doubling) { Grow(doubling); };
    links.clearBubbles = [this] { Clear(); };
}

void SoapBubbleManager::Unlink(PhysicsLinks& links)
{
    links.bubbleCount = nullptr;
    links.updateBubbles = nullptr;
    links.growBubble = nullptr;
    links.clearBubbles = nullptr;
}

Ogre::SceneNode* SoapBubbleManager::CreateBubble(Ogre::SceneManager* sceneManager)
{
    // Each new bubble starts its blow count from zero.
    blowCount_ = 0;
    char name[32];
    // The counter advances even if the build fails, and Clear never resets it, so names stay
    // unique.
    std::snprintf(name, sizeof name, "Manual_%d", nameCounter_++);
    PxScene* physics = scene_ ? scene_() : nullptr;
    // Checked before the push, so an empty list marks the first bubble.
    const bool first = bubbles_.empty();
    auto cloth = std::make_unique<MyCloth>(physics, BubbleDesc(first), objPath_, kMeshScale, nullptr, texturePath_);
    if (!cloth->IsValid())
    {
        Log(std::string("soap bubble not created: ") + cloth->Error());
        return nullptr;
    }
    // A drag release on this cloth grows the newest bubble, which need not be this one.
    cloth->SetGrowHandler([this] { Grow(false); });
    cloth->SetFloor(floorHeight_);
    auto bubble = std::make_unique<SoapBubble>(sceneManager);
    if (!bubble->Create(std::move(cloth), name))
    {
        Log("soap bubble not created: no scene");
        return nullptr;
    }
    bubbles_.push_back(std::move(bubble));
    // The bubble stays in the list even when null is returned. The fourth and every later bubble
    // report no node.
    return GetCount() <= kMaxNodes ? bubbles_.back()->GetNode() : nullptr;
}

int SoapBubbleManager::UpdateAll()
{
    for (auto& bubble : bubbles_)
        bubble->Update();
    return GetCount();
}

void SoapBubbleManager::SetAllVisible(bool visible)
{
    for (auto& bubble : bubbles_)
        if (bubble->GetNode())
            bubble->GetNode()->setVisible(visible, true);
}

void SoapBubbleManager::Blow()
{
    SoapBubble* newest = GetNewest();
    if (!newest)
        return;
    // From 10 on, a blow counts twice. The counts run 1 to 9, then 10, 12, 14.
    if (blowCount_ > 9)
        ++blowCount_;
    // With the count at 9 or more, the blow pushes. The tenth call and every later one push the
    // anchor point.
    if (blowCount_ > 8)
        newest->GetSoftBody()->PushAt(0, kPush);
    ++blowCount_;
}

void SoapBubbleManager::Grow(bool doubling)
{
    SoapBubble* newest = GetNewest();
    if (!newest)
        return;
    MyCloth* cloth = newest->GetSoftBody();
    const float pressure = cloth->GetPressure();
    if (doubling)
        cloth->SetPressure(2 * pressure);
    else if (pressure < kGrowBelow)
        cloth->SetPressure(kGrowFactor * pressure);
}

void SoapBubbleManager::SetFloor(float height)
{
    floorHeight_ = height;
    // Existing cloths take the new floor, and floorHeight_ hands it to bubbles made later.
    for (auto& bubble : bubbles_)
        bubble->GetSoftBody()->SetFloor(height);
}

void SoapBubbleManager::Clear()
{
    // Each SoapBubble destructor releases its node, manual object and cloth.
    bubbles_.clear();
}
