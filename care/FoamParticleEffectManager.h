#pragma once
#include "care/BathLinks.h"
#include "care/IBathHandOver.h"
#include "presentation/CPetWidget.h"

#include <OGRE/OgreMatrix4.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ogre
{
class Entity;
}

namespace Quor
{
class ParticleSoapEffect;
class QuorParticleEffect;
} // namespace Quor
class CMessageSystem;
class CPetWidgetManager;
class ParticleEffectManager;

/// The widget "FoamParticleEffectManager" that runs the pet's bath. While a bath runs it is the active
/// widget: it takes the mouse and the frame start. With the soap, lather builds where the user rubs the
/// pet; with the shower, the water rinses the lather under it. It counts the frames of soaping and
/// rinsing and shows the clean sparkle once the pet is washed. The care widget builds the shower and
/// starts and ends the bath; the bath dialog sends the tool and finish commands.
class FoamParticleEffectManager : public CPetWidget, public IBathHandOver
{
public:
    static constexpr const char* kWidgetName = "FoamParticleEffectManager";
    static constexpr int kSoapFrames = 30;
    static constexpr int kRinseFrames = 50;
    /// The tool hangs this far beside the touched point, so it does not hide it.
    static constexpr float kToolOffsetX = 0.21f;

    enum WashSound
    {
        kWashWater = 0,
        kWashPower = 1,
        kWashBath = 2
    };

    FoamParticleEffectManager(Ogre::SceneManager* sceneManager, Ogre::Camera* camera, BathLinks links = BathLinks());
    ~FoamParticleEffectManager() override;

    bool frameStarted(const Ogre::FrameEvent& event) override;
    /// Every frame: the lather follows the parts of the pet it was rubbed on.
    bool frameRenderingQueued(const Ogre::FrameEvent&) override;
    bool frameEnded(const Ogre::FrameEvent&) override { return true; }
    bool OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKeyMessage(HWND, UINT, WPARAM, LPARAM) override { return false; }

    bool HasSoapEffect() const override { return soap_ != nullptr; }
    void CreateSoapEffect() override;
    void SetBathEffect(Quor::QuorParticleEffect* shower) override { shower_ = shower; }
    void ResetBath() override;

    /// 'a' soap, 'b' finish, 'c' shower, 'h' halo, 'o' clean sparkle, 'r' reload the lather templates;
    /// either case; anything else is ignored.
    void OnBathCommand(char command);
    void PutAwayTools(int = 0);
    /// 4 picks the shower; anything else the soap.
    void SelectTool(int tool);
    void PlayWashSound(int start, int sound);
    void OnWashHead();
    void OnWashBody();
    void CallDogScript(const std::string& name);

    Quor::ParticleSoapEffect* GetSoapEffect() const { return soap_.get(); }
    bool IsSoapMode() const { return soapMode_; }
    bool IsShowerMode() const { return showerMode_; }
    bool IsButtonHeld() const { return buttonHeld_; }
    bool IsFoamAdded() const { return foamAdded_; }
    bool IsWashSoundOn() const { return washSoundOn_; }
    int GetSoapCount() const { return soapCount_; }
    int GetRinseCount() const { return rinseCount_; }

    /// The cursor's position as fractions of the window's rectangle, as the care widget reads it.
    bool GetCursorFraction(HWND window, float& x, float& y) const;
    /// The nearest point where the ray meets the front of a triangle of the pet's mesh "DogMesh" as it is
    /// posed now (its skeleton's current pose, placed by its node); false when it meets none.
    bool RaycastDogMesh(const Ogre::Vector3& origin, const Ogre::Vector3& direction, Ogre::Vector3& point) const;

    /// Where the lather is, in the pet's own space (the lather hangs on the pet's node): one point per emitter.
    std::vector<Ogre::Vector3> LatherPoints() const;

private:
    /// A point on the pet: in the world, in the pet's own space, and the bone that carries it (-1: none).
    struct PetPoint
    {
        Ogre::Vector3 world;
        Ogre::Vector3 local;
        int bone = -1;
    };
    /// A spot of lather held by a bone of the pet: where it sits in the bone's space, and where its emitter
    /// stood after the last frame, in the pet's space.
    struct LatherAnchor
    {
        int bone = -1;
        Ogre::Vector3 offset;
        Ogre::Vector3 at;
    };
    /// The pet's mesh as posed now, in the pet's own space, with the bone that moves each vertex most.
    struct PosedMesh
    {
        std::vector<Ogre::Vector3> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<int> bones;
    };

    void UpdateBathProgress(bool soaping);
    void Rub(HWND window, int x, int y);
    /// The point on the pet's surface under the cursor. The shower, aimed at the pet from around it, also
    /// takes the point on the pet's bounds where the cursor misses the surface, so that it rinses the lather
    /// along the pet's outline from above.
    bool HitDogAtCursor(HWND window, PetPoint& point, bool aroundThePet = false);
    /// The lather keeps its particles in the pet's own space, so they go with the pet when it moves or turns.
    void KeepLatherOnThePet();
    /// Anchors the emitters that no anchor holds yet to the bone under the rubbed point; the model emitter,
    /// which playing the lather also lets emit, is put on the rubbed point too.
    void AnchorNewLather(const PetPoint& rubbed, bool first);
    /// Moves each emitter (and the particles it let out) where its bone carries it now.
    void FollowThePet();
    Ogre::SceneNode* PetNode() const;
    /// The transform of a bone of the pet's skeleton in the pet's space; identity for -1.
    Ogre::Affine3 BoneTransform(int bone) const;
    bool RaycastPosed(const Ogre::Vector3& origin, const Ogre::Vector3& direction, PetPoint& point) const;
    ParticleEffectManager* CareWidget() const;
    CMessageSystem& Bus() const;
    CPetWidgetManager& Widgets() const;
    void ShowNode(const std::string& name, bool show) const;
    /// The mesh's vertex positions as its skeleton poses them now, in the entity's space, and its triangles
    /// (three indices each).
    static void ExtractMeshTriangles(const Ogre::Entity& entity, PosedMesh& mesh);

    BathLinks links_;
    bool soapMode_ = false;
    bool showerMode_ = false;
    bool buttonHeld_ = false;
    Quor::QuorParticleEffect* shower_ = nullptr;
    int soapCount_ = 0;
    int rinseCount_ = 0;
    std::unique_ptr<Quor::ParticleSoapEffect> soap_;
    bool foamAdded_ = false;
    bool washSoundOn_ = false;
    std::vector<LatherAnchor> anchors_;
};
