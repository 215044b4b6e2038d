#pragma once
#include "physics/NxBody.h"

#include <string>
#include <vector>

class PxActor;
class PxJoint;

namespace Ogre
{
class SceneManager;
class SceneNode;
} // namespace Ogre

/// The rope toy's body (kind 4): a vertical chain of small capsule actors joined by limited, sprung ball
/// joints, each shown by a stretched sphere, with a selection marker and a base body that stands for the
/// rope in the physics scene. One node at a time can be selected, held kinematic at the hold point, and
/// dragged; the others hang from it.
class NxRope : public NxBody
{
public:
    static constexpr int kNodeCount = 15;
    static constexpr float kRadius = 0.06f;
    static constexpr float kHeight = 0.02f;
    static constexpr float kDensity = 0.1f;
    static constexpr float kSpacing = 2 * kRadius + kHeight;
    static constexpr float kHoldStep = 0.2f;
    static const Real3 kStart;
    static const Real3 kDefaultHoldPoint;
    static const Real3 kPresetPull;
    static const Real3 kNudge;

    NxRope(PxScene* scene, OGRE3DRenderSystem* renderSystem);
    ~NxRope() override;

    /// The base body ("football.mesh", the mesh name given is not used), the nodes and joints, the marker.
    void Create(const std::string& meshName, const Real3& size) override;
    /// Releases marker, nodes, joints and actors in order; a second call does nothing.
    void Destroy() override;
    void DragUpdate() override;
    void Release() override;
    void ResetTuning() override;
    void Deselect() override;
    void DragTo(Real3 velocity) override;
    void SetGlobalPosition(float x, float y, float z) override;
    /// A click on any rope node ("ropenode_<i>") is a click on the rope.
    bool OwnsActor(const char* name) override;
    bool PassesNear(const Real3& origin, const Real3& direction, float reach) const override;

    void SetSceneManager(Ogre::SceneManager* manager) { sceneManager_ = manager; }
    void SelectNode(int index);
    void SelectNextNode();
    int GetNodeCount() const { return static_cast<int>(nodeActors_.size()); }
    void SetHoldPoint(float x, float y, float z) { holdPoint_ = Real3(x, y, z); }
    Real3 GetHoldPoint() const { return holdPoint_; }
    Real3 GetPullForce() const { return pullForce_; }
    Ogre::SceneNode* GetMarkerNode() const { return markerNode_; }
    int GetSelectedIndex() const { return selected_; }
    /// The one-letter commands of the rope toy and the keyboard.
    void Command(char mode, char key);

    const std::vector<PxActor*>& GetNodeActors() const { return nodeActors_; }
    const std::vector<Ogre::SceneNode*>& GetNodeSceneNodes() const { return nodeSceneNodes_; }
    const std::vector<PxJoint*>& GetJoints() const { return joints_; }

private:
    void BuildRope(const Real3& start, float height, float radius, int count, float density);
    PxActor* CreateNodeActor(const Real3& position, float height, float radius, float density);
    PxJoint* CreateJoint(PxActor* a, PxActor* b, const Real3& anchor, const Real3& axis);
    Ogre::SceneNode* CreateNodeVisual(int index);
    void CreateSelectionMarker();
    void DestroyNode(Ogre::SceneNode* node);
    bool HasSelection() const { return selected_ >= 0 && selected_ < GetNodeCount(); }
    void SetKinematic(int index, bool kinematic);
    void AllDynamicBut(int index);
    void Place(int index, const Real3& position);
    void Push(int index);
    /// The selected node goes kinematically to the target; its neighbours get a nudge so that they follow.
    void MoveSelectedTo(const Real3& target);

    Ogre::SceneNode* markerNode_ = nullptr;
    std::vector<PxActor*> nodeActors_;
    std::vector<Ogre::SceneNode*> nodeSceneNodes_;
    std::vector<PxJoint*> joints_;
    Ogre::SceneManager* sceneManager_ = nullptr;
    int selected_ = -1;
    Real3 holdPoint_ = kDefaultHoldPoint;
    Real3 pullForce_;
};
