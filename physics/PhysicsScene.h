#pragma once
#include "physics/IPhysicsWindow.h"
#include "physics/NxBody.h"
#include "physics/PhysicsLinks.h"
#include "physics/layer/PxMath.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

class CToy;
class IPhysicsOwner;
class NxAppCallback;
class NxOgreFrameListener;
class OGRE3DRenderSystem;
class PxActor;
class PxScene;
class PxWorld;

namespace Ogre
{
class Bone;
class Camera;
class Entity;
class RenderWindow;
class Root;
class SceneManager;
class SceneNode;
} // namespace Ogre

/// The physics world of the desktop pet: the scene "DogPhyxScene" with its floor and walls that keep thrown
/// toys in front of the pet, the pet's collision proxy, the physics frame listener and the one current toy
/// body with the toy that owns it. It offers the toys and the frame listener their physical operations.
/// Render thread only.
class PhysicsScene
{
public:
    /// One wall of the play area: the physical plane and, for the visible ones, the mesh that shows it.
    struct Wall
    {
        Real3 normal;
        float distance;
        const char* plane;
        Ogre::Vector3 visualNormal;
        float visualD;
        const char* mesh;
        const char* entity;
        const char* node;
    };
    /// One part of the pet's collision proxy, following one bone.
    struct ProxyPart
    {
        const char* bone;
        PxShapeType shape;
        Real3 box;
        float radius;
        float height;
    };

    static constexpr float kFloorDistance = -1.6f;
    static constexpr int kFrontWall = 2;
    static constexpr float kDefaultTimeScale = 1.1f;
    static const std::vector<Wall>& Walls();
    static const std::vector<ProxyPart>& ProxyParts();
    /// Where an inactive proxy waits.
    static const Real3 kProxyParking;

    explicit PhysicsScene(PhysicsLinks links = PhysicsLinks());
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    /// The program-wide physics world (created on first use).
    static PhysicsScene& Instance();

    void SetRoot(Ogre::Root* value) { root_ = value; }
    void SetRenderWindow(Ogre::RenderWindow* value) { renderWindow_ = value; }
    void SetSceneManager(Ogre::SceneManager* value) { sceneManager_ = value; }
    void SetCamera(Ogre::Camera* value) { camera_ = value; }
    void SetPetNode(Ogre::SceneNode* value) { petNode_ = value; }
    void SetDogNode(Ogre::SceneNode* value) { petNode_ = value; }
    /// The pet window for the cursor and the client area.
    void SetPetWindow(std::unique_ptr<IPhysicsWindow> window) { petWindow_ = std::move(window); }
    PhysicsLinks& Links() { return links_; }

    /// Builds the world, the proxy, the floor and walls and the hidden transparent plane. Without a root
    /// nothing happens; when the physics engine cannot run, a console line and window message 3024
    /// (wParam 3) say so and nothing is built.
    void Initialize();
    /// Creates the frame listener and registers it with the root (only with a world).
    void CreateFrameListener(IPhysicsOwner* owner);
    /// Releases everything that holds engine objects (listener, bodies, walls, world) while the root and the
    /// scene manager still exist; the scene is then as constructed.
    void Shutdown();

    NxOgreFrameListener* GetFrameListener() const { return frameListener_.get(); }
    PxScene* GetNxOgreScene() const { return scene_; }
    OGRE3DRenderSystem* GetRenderSystem() const { return renderSystem_.get(); }
    NxAppCallback* GetContactReport() const { return contactReport_.get(); }
    IPhysicsWindow* GetPetWindow() const { return petWindow_.get(); }
    Ogre::SceneNode* GetPetNode() const { return petNode_; }
    NxBody* GetCurrentBody() const { return currentBody_; }
    /// A body the caller keeps (the balloon's bubble); the frame listener takes it too.
    void SetCurrentBody(NxBody* body);
    /// className is the toy's class ("CToy", "CBalloon", "CRope", "CVase"): only those are dragged.
    void SetCurrentToy(CToy* toy, const std::string& className = "CToy");
    CToy* GetCurrentToy() const { return currentToy_; }
    Ogre::SceneNode* GetBodyNode() const;
    bool IsThrown() const { return thrown_; }
    void SetThrown(bool value) { thrown_ = value; }
    int GetMouseState() const { return mouseState_; }
    void SetMouseState(int value) { mouseState_ = value; }
    bool IsProxyActive() const { return proxyActive_; }
    float GetTimeScale() const { return timeScale_; }
    bool IsStepEnabled() const { return stepEnabled_; }
    bool IsNotBallOrDisk() const;
    bool IsJustCreated() const { return justCreated_; }
    const std::string& GetNodeName() const { return nodeName_; }
    const std::string& GetObjectName() const { return objectName_; }
    PxActor* GetFloorActor() const { return floorActor_; }
    PxActor* GetFrontWallActor() const { return frontWallActor_; }
    const std::vector<PxActor*>& GetWallActors() const { return wallActors_; }
    const std::vector<PxActor*>& GetProxyActors() const { return proxyActors_; }
    Real3 GetBallResetPos() const { return ballResetPos_; }
    Real4 GetStartOrientation() const { return startOrientation_; }

    /// The toy-body factory by kind code; null for an unknown kind or without a world.
    NxBody* CreateBody(int kind, const std::string& actorName, const std::string& objectName);
    void ResetBody();
    void ResetCurrentBody();
    void ClearCurrentToy();
    void Throw(const Real3& angular, const Real3& linear);
    void ComputeThrow(const Real3& direction, float spin, Real3* angularOut, Real3* linearOut) const;
    void SetBodyVelocities(const Ogre::Vector3& linear, const Ogre::Vector3& angular);
    void PushBody(const Ogre::Vector3& direction);
    void MakeBodyKinematic();
    void LaunchBody();
    void SetBodyPosition(const Ogre::Vector3& position);
    /// Moves the current body under the cursor while it is held.
    void DragToCursor();
    /// The point where the ray through the client pixel (x, y) meets the plane x == -d; false without one.
    bool ScreenToPlane(float d, const RECT& client, float x, float y, Ogre::Vector3& out) const;
    void SetFrontWallCollision(bool on);
    void SetFloor(double d);
    void KeepPetInPlayArea();
    /// While a toy body is out, the pet chasing it is kept whole inside the camera's view, a little in from each
    /// of its sides.
    void KeepPetInView();
    /// A body that no wall stops (the soap bubble) is kept whole inside the camera's view, a little in from
    /// each of its sides.
    void KeepBodyInView();
    /// One step of the world for the rope: dt x 10, then the rope nodes' scene nodes follow.
    void StepRawScene(float dt);
    /// One step of the world; the bodies' nodes follow.
    void AdvanceWorld(float dt);
    /// Reads the physical parameters from the current toy's table and applies them.
    void ApplyParameters();

    void SetProxyActive(bool active);
    void UpdateProxy();

private:
    bool CreateWorld();
    void CreatePetProxy();
    void CreateBoundaries();
    void CreateVisualWall(const Wall& wall, int index);
    void CreateTransparentPlane();
    PxActor* MakeFloor(float distance);
    void ApplyMaterial();
    /// Destroys the current body (through its own Destroy) and forgets it everywhere.
    void DropCurrentBody();
    PxActor* BodyActor() const;
    void Console(const std::string& text, const char* colour) const;
    /// A console line for every body the last step had to put back (see PxScene::simulate).
    void ReportRepairs();
    NxLuaData& Parameters() const;
    Ogre::Entity* PetEntity() const;
    /// The pet as it is drawn now, in the world: its bones with the coat round them.
    Ogre::AxisAlignedBox PetBox() const;

    PhysicsLinks links_;
    std::unique_ptr<IPhysicsWindow> petWindow_;

    bool stepEnabled_ = true;
    int mouseState_ = 0;
    float timeScale_ = kDefaultTimeScale;
    PxActor* floorActor_ = nullptr;
    PxActor* frontWallActor_ = nullptr;
    std::vector<PxActor*> wallActors_;
    double floorPos_ = kFloorDistance;
    Ogre::Root* root_ = nullptr;
    Ogre::RenderWindow* renderWindow_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    std::unique_ptr<PxWorld> world_;
    PxScene* scene_ = nullptr;
    std::unique_ptr<OGRE3DRenderSystem> renderSystem_;
    std::unique_ptr<NxOgreFrameListener> frameListener_;
    std::vector<Ogre::Bone*> proxyBones_;
    std::vector<PxActor*> proxyActors_;
    Ogre::SceneNode* petNode_ = nullptr;
    std::unique_ptr<NxAppCallback> contactReport_;

    Real3 gravity_{0.0f, -9.81f, 0.0f};
    float staticFriction_ = 10000.0f;
    float dynamicFriction_ = 10000.0f;
    float restitution_ = 0.5f;
    float ballMass_ = 5.0f;
    float ballScale_ = 1.0f;
    float ballForce_ = 100.0f;
    Real3 resetDir_{0.0f, -1.0f, 0.0f};
    Real3 ballResetPos_;
    Real3 minAngularVelocity_, maxAngularVelocity_, minLinearVelocity_, maxLinearVelocity_;

    NxBody* currentBody_ = nullptr;
    /// The factory's bodies are owned here; a body handed in by SetCurrentBody stays its caller's.
    std::unique_ptr<NxBody> ownedBody_;
    bool thrown_ = false;
    bool proxyActive_ = false;
    std::string objectName_;
    std::string nodeName_;
    Real4 startOrientation_;
    /// x, y, z of the table's "BallZRotate", then the ball scale: given to the engine as (w=scale, x, y, z).
    float resetOrientation_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool justCreated_ = false;
    /// When the play-area line was last written: once a second tells enough, every frame floods the console.
    std::uint32_t lastPlayAreaLineMs_ = 0;
    bool playAreaLineWritten_ = false;
    CToy* currentToy_ = nullptr;
    std::string currentToyClass_;
    bool registered_ = false;
};
