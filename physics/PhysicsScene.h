#pragma once
#include "physics/IPhysicsWindow.h"
#include "physics/NxBody.h"
#include "physics/PhysicsLinks.h"
#include "physics/layer/PxMath.h"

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

    void SetRoot(Ogre::Root* value) { root = value; }
    void SetRenderWindow(Ogre::RenderWindow* value) { renderWindow = value; }
    void SetSceneManager(Ogre::SceneManager* value) { sceneManager = value; }
    void SetCamera(Ogre::Camera* value) { camera = value; }
    void SetPetNode(Ogre::SceneNode* value) { petNode = value; }
    void SetDogNode(Ogre::SceneNode* value) { petNode = value; }
    /// The pet window for the cursor and the client area.
    void SetPetWindow(std::unique_ptr<IPhysicsWindow> window) { petWindow = std::move(window); }
    PhysicsLinks& Links() { return links; }

    /// Builds the world, the proxy, the floor and walls and the hidden transparent plane. Without a root
    /// nothing happens; when the physics engine cannot run, a console line and window message 3024
    /// (wParam 3) say so and nothing is built.
    void Initialize();
    /// Creates the frame listener and registers it with the root (only with a world).
    void CreateFrameListener(IPhysicsOwner* owner);
    /// Releases everything that holds engine objects (listener, bodies, walls, world) while the root and the
    /// scene manager still exist; the scene is then as constructed.
    void Shutdown();

    NxOgreFrameListener* GetFrameListener() const { return frameListener.get(); }
    PxScene* GetNxOgreScene() const { return scene; }
    OGRE3DRenderSystem* GetRenderSystem() const { return renderSystem.get(); }
    NxAppCallback* GetContactReport() const { return contactReport.get(); }
    IPhysicsWindow* GetPetWindow() const { return petWindow.get(); }
    Ogre::SceneNode* GetPetNode() const { return petNode; }
    NxBody* GetCurrentBody() const { return currentBody; }
    /// A body the caller keeps (the balloon's bubble); the frame listener takes it too.
    void SetCurrentBody(NxBody* body);
    /// className is the toy's class ("CToy", "CBalloon", "CRope", "CVase"): only those are dragged.
    void SetCurrentToy(CToy* toy, const std::string& className = "CToy");
    CToy* GetCurrentToy() const { return currentToy; }
    Ogre::SceneNode* GetBodyNode() const;
    bool IsThrown() const { return thrown; }
    void SetThrown(bool value) { thrown = value; }
    int GetMouseState() const { return mouseState; }
    void SetMouseState(int value) { mouseState = value; }
    bool IsProxyActive() const { return proxyActive; }
    float GetTimeScale() const { return timeScale; }
    bool IsStepEnabled() const { return stepEnabled; }
    bool IsNotBallOrDisk() const;
    bool IsJustCreated() const { return justCreated; }
    const std::string& GetNodeName() const { return nodeName; }
    const std::string& GetObjectName() const { return objectName; }
    PxActor* GetFloorActor() const { return floorActor; }
    PxActor* GetFrontWallActor() const { return frontWallActor; }
    const std::vector<PxActor*>& GetWallActors() const { return wallActors; }
    const std::vector<PxActor*>& GetProxyActors() const { return proxyActors; }
    Real3 GetBallResetPos() const { return ballResetPos; }
    Real4 GetStartOrientation() const { return startOrientation; }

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
    NxLuaData& Parameters() const;
    Ogre::Entity* PetEntity() const;

    PhysicsLinks links;
    std::unique_ptr<IPhysicsWindow> petWindow;

    bool stepEnabled = true;
    int mouseState = 0;
    float timeScale = kDefaultTimeScale;
    PxActor* floorActor = nullptr;
    PxActor* frontWallActor = nullptr;
    std::vector<PxActor*> wallActors;
    double floorPos = kFloorDistance;
    Ogre::Root* root = nullptr;
    Ogre::RenderWindow* renderWindow = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::Camera* camera = nullptr;
    std::unique_ptr<PxWorld> world;
    PxScene* scene = nullptr;
    std::unique_ptr<OGRE3DRenderSystem> renderSystem;
    std::unique_ptr<NxOgreFrameListener> frameListener;
    std::vector<Ogre::Bone*> proxyBones;
    std::vector<PxActor*> proxyActors;
    Ogre::SceneNode* petNode = nullptr;
    std::unique_ptr<NxAppCallback> contactReport;

    Real3 gravity{0.0f, -9.81f, 0.0f};
    float staticFriction = 10000.0f;
    float dynamicFriction = 10000.0f;
    float restitution = 0.5f;
    float ballMass = 5.0f;
    float ballScale = 1.0f;
    float ballForce = 100.0f;
    Real3 resetDir{0.0f, -1.0f, 0.0f};
    Real3 ballResetPos;
    Real3 minAngularVelocity, maxAngularVelocity, minLinearVelocity, maxLinearVelocity;

    NxBody* currentBody = nullptr;
    /// The factory's bodies are owned here; a body handed in by SetCurrentBody stays its caller's.
    std::unique_ptr<NxBody> ownedBody;
    bool thrown = false;
    bool proxyActive = false;
    std::string objectName;
    std::string nodeName;
    Real4 startOrientation;
    /// x, y, z of the table's "BallZRotate", then the ball scale: given to the engine as (w=scale, x, y, z).
    float resetOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool justCreated = false;
    /// When the play-area line was last written: once a second tells enough, every frame floods the console.
    std::uint32_t lastPlayAreaLineMs = 0;
    bool playAreaLineWritten = false;
    CToy* currentToy = nullptr;
    std::string currentToyClass;
    bool registered = false;
};
