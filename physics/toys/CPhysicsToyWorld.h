#pragma once
#include "physics/toys/IToyWorld.h"

class CAnimationBlenderWithEffects;
class NxLuaData;
class PhysicsScene;
class scriptLoader;

/// The toys' world in the client: the physics world, the toy parameter tables, the pet's blender and
/// skeleton, and the script host. Null arguments mean the program-wide objects.
class CPhysicsToyWorld : public IToyWorld
{
public:
    explicit CPhysicsToyWorld(PhysicsScene* physics = nullptr, NxLuaData* parameters = nullptr,
                              CAnimationBlenderWithEffects* blender = nullptr, scriptLoader* scripts = nullptr);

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

private:
    PhysicsScene& physics();
    NxLuaData& parameters();
    CAnimationBlenderWithEffects& blender();
    scriptLoader& scripts();

    PhysicsScene* physics_;
    NxLuaData* parameters_;
    CAnimationBlenderWithEffects* blender_;
    scriptLoader* scripts_;
};
