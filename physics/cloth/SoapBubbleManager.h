#pragma once
#include "physics/cloth/SoapBubble.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PhysicsScene;
class PxScene;
struct PhysicsLinks;

/// The soap bubbles the balloon toy blows: creates them in the physics scene, draws them every frame,
/// shows or hides them, and changes the newest one's pressure and velocity when the toy blows on it.
/// Render thread only.
class SoapBubbleManager
{
public:
    static constexpr int kMaxNodes = 3;
    static constexpr float kFirstPressure = 19.92f;
    static constexpr float kLaterPressure = 3.2f;
    static constexpr float kMeshScale = 0.015f;
    static constexpr float kGrowBelow = 4.5f;
    static constexpr float kGrowFactor = 2.5f;

    /// scene gives the physics scene the cloths go into (null: no bubbles). Empty paths: the content's.
    explicit SoapBubbleManager(std::function<PxScene*()> scene = {}, std::string objPath = {},
                               std::string texturePath = {});
    ~SoapBubbleManager();
    SoapBubbleManager(const SoapBubbleManager&) = delete;
    SoapBubbleManager& operator=(const SoapBubbleManager&) = delete;

    /// The program-wide manager over the program-wide physics world.
    static SoapBubbleManager& Instance();
    /// The bubbles' count, update, grow and clear as the physics world calls them.
    void LinkTo(PhysicsLinks& links);
    /// The physics world forgets the bubbles' functions (before a linked manager goes).
    static void Unlink(PhysicsLinks& links);

    /// A new bubble (pressure 19.92 when it is the only one, 3.2 otherwise). Its node, or null when the
    /// list now holds more than three bubbles (the bubble exists all the same) or when the bubble could not
    /// be built (missing or empty mesh: nothing is added, a log line says why).
    Ogre::SceneNode* CreateBubble(Ogre::SceneManager* sceneManager);
    int UpdateAll();
    int GetCount() const { return static_cast<int>(bubbles_.size()); }
    int GetBlowCount() const { return blowCount_; }
    int GetNameCounter() const { return nameCounter_; }
    SoapBubble* GetNewest() const { return bubbles_.empty() ? nullptr : bubbles_.back().get(); }
    const std::vector<std::unique_ptr<SoapBubble>>& GetBubbles() const { return bubbles_; }
    void SetAllVisible(bool visible);
    /// The toy blows on the newest bubble: from the tenth blow on it is pushed up, and later blows count
    /// twice.
    void Blow();
    void Grow(bool doubling);
    /// The height no bubble sinks below (the floor of the play area).
    void SetFloor(float height);
    /// Releases every bubble with its cloth, manual object and node.
    void Clear();

private:
    std::function<PxScene*()> scene_;
    std::string objPath_;
    std::string texturePath_;
    std::vector<std::unique_ptr<SoapBubble>> bubbles_;
    int nameCounter_ = 0;
    int blowCount_ = 0;
    float floorHeight_;
};
