#pragma once
#include "physics/toys/IToyWorld.h"

#include <memory>

class CAnimationBlenderWithEffects;
class NxLuaData;
class PhysicsScene;
class scriptLoader;

/// The toys' world in the client: the physics world, the toy parameter tables, the pet's blender and
/// skeleton, and the script host. Null arguments mean the program-wide objects. It gives the physics world
/// its rope maker and its soap bubbles (the program-wide ones, or bubbles of its own over a given world).
class CPhysicsToyWorld : public IToyWorld
{
public:
    explicit CPhysicsToyWorld(PhysicsScene* physics = nullptr, NxLuaData* parameters = nullptr,
                              CAnimationBlenderWithEffects* blender = nullptr, scriptLoader* scripts = nullptr);
    ~CPhysicsToyWorld() override;

    void LoadParameters(const std::string& name) override;
    float GetParameter(const std::string& key) override;
    bool MeshExists(const std::string& mesh) override;
    bool CreateBody(int type, const std::string& name) override;
    void ResetCurrentBody() override;
    void SetCurrentToy(CToy* toy, const std::string& className) override;
    Ogre::SceneNode* GetBodyNode() override;
    bool IsNotBallOrDisk() override;
    bool IsThrown() override;
    void SetProxyActive(bool active) override;
    void PushBody(const Ogre::Vector3& direction) override;
    void SetBodyPosition(const Ogre::Vector3& position) override;
    void LaunchBody() override;
    void ClearCurrentToy() override;
    int GetMouseState() override;
    bool BlendPet(const std::string& animation, float time, bool loop) override;
    std::string GetPetAnimation() override;
    bool GetDogBonePosition(Ogre::Vector3& out, const std::string& bone) override;
    int CallHook(const std::string& function, CToy* toy) override;
    std::vector<std::vector<std::string>> ReadToyTable() override;
    void SetBodyVelocities(const Ogre::Vector3& linear, const Ogre::Vector3& angular) override;
    void MakeBodyKinematic() override;
    bool CallEvent(const std::string& function) override;
    NxBody* GetCurrentBody() override;
    void SetCurrentBody(NxBody* body) override;
    void ApplyParameters() override;
    void KeepPetInView() override;
    void SetThrown(bool thrown) override;
    SoapBubbleManager* GetBubbles() override;

private:
    PhysicsScene& physics();
    NxLuaData& parameters();
    CAnimationBlenderWithEffects& blender();
    scriptLoader& scripts();

    PhysicsScene* physics_;
    NxLuaData* parameters_;
    CAnimationBlenderWithEffects* blender_;
    scriptLoader* scripts_;
    /// Bubbles over a given world; the program-wide world has the program-wide bubbles.
    std::unique_ptr<SoapBubbleManager> ownBubbles_;
};
