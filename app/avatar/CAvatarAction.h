#pragma once
#include "app/avatar/IAvatarItems.h"
#include "app/input/IDownloadGate.h"
#include "bus/BaseAction.h"
#include "care/ICareEffects.h"
#include "platform/WinTypes.h"

#include <OGRE/OgreMesh.h>

#include <functional>
#include <memory>
#include <string>

class BodyPartPicker;
class CDogActionState;

namespace Ogre
{
class Entity;
class SceneManager;
} // namespace Ogre

/// The bus handler for everything that changes how the pet looks (ids 39 to 55, taking 38 to 56 out of the
/// queue): the coat, accessory meshes on bones and on the item nodes, items of the item registry, a click on
/// a body part turned into a script event, and the care and named particle effects. It is registered first,
/// so it runs first in every dispatch. Until Attach has found the pet its messages wait in the queue.
class CAvatarAction : public BaseAction
{
public:
    using ScriptCall = std::function<void(const std::string& function)>;

    CAvatarAction();
    ~CAvatarAction() override;
    /// The program-wide handler (created on first use).
    static CAvatarAction& Instance();

    /// Keeps the scene manager, finds "DogMesh" and "DogNode" and creates the three item nodes below it.
    /// Returns false, attaching nothing, when the scene has no pet.
    bool Attach(Ogre::SceneManager* scene);
    /// Lets go of the scene and the care effects before they are destroyed; messages wait again afterwards.
    void Detach();
    void SetWindow(HWND window) { petWindow_ = window; }
    HWND GetWindow() const { return petWindow_; }

    /// Null means the program-wide picker.
    void SetPicker(BodyPartPicker* picker) { picker_ = picker; }
    /// Without one, the script host's function of that name is called with no pet object.
    void SetScriptCall(ScriptCall call) { callScript_ = std::move(call); }
    /// Without one, files below the content folder that are present answer at once (CLocalDownloadGate).
    void SetDownloadGate(std::unique_ptr<IDownloadGate> gate) { gate_ = std::move(gate); }
    /// Without one, no items are known.
    void SetItems(std::unique_ptr<IAvatarItems> items) { items_ = std::move(items); }
    /// Without one, the care and particle effects do nothing.
    void SetCareEffects(std::unique_ptr<ICareEffects> effects) { effects_ = std::move(effects); }
    /// Null means the program-wide activity record.
    void SetActivity(CDogActionState* activity) { activity_ = activity; }
    /// The content folder (ending in '/') the local download gate looks in.
    void SetContentFolder(std::string folder) { contentFolder_ = std::move(folder); }

    void ProcessMessages(CMessageSystem* bus) override;

    /// An item on a bone of the pet's skeleton. Mode 0 undoes the bone's binding pose so the mesh keeps its
    /// modelled pose, mode 2 hides it (the body-part picker's meshes), other modes attach it as is.
    /// False when the mesh or the bone is unknown or the engine refuses.
    bool AttachItem(const std::string& bone, const std::string& mesh, int mode);
    bool DetachItem(const std::string& bone, const std::string& mesh);
    /// An item skinned to the pet's skeleton, on an item node. False when no scene node of that name exists
    /// (the caller then treats the name as a bone).
    bool AttachAnimatedItem(const std::string& node, const std::string& mesh);
    bool DetachAnimatedItem(const std::string& node, const std::string& mesh);
    static std::string MakeEntityName(const std::string& a, const std::string& b) { return a + "_" + b; }
    /// Loads a mesh of the default group with static write-only shadowed buffers; false when it cannot.
    static bool LoadMesh(Ogre::MeshPtr& mesh, const std::string& name);

protected:
    void Act(int id, const ParamList& params) override;

private:
    bool PassGate(int id, const ParamList& params, const std::string& files);
    std::string MeshFiles(const std::string& mesh);
    void UnloadFiles(const std::string& mesh);
    void SetCoat(const ParamList& p);
    void AttachMessage(const ParamList& p);
    void DetachMessage(const ParamList& p);
    void RegistryItem(const ParamList& p, bool attach);
    void DetachAll();
    void Click(const ParamList& p);
    void CustomEffect(const ParamList& p);
    void EatOrDrink(int id, const ParamList& p);
    void Excretion(const ParamList& p);
    void Dirt(const ParamList& p);
    void Bath();
    void Post(int id, const std::string& a, const std::string& b);
    void ActOn(int id, const ParamList& params);
    CDogActionState& Activity();

    Ogre::Entity* petEntity_ = nullptr;
    Ogre::SceneManager* scene_ = nullptr;
    HWND petWindow_ = 0;
    CMessageSystem* bus_ = nullptr;
    BodyPartPicker* picker_ = nullptr;
    ScriptCall callScript_;
    std::unique_ptr<IDownloadGate> gate_;
    std::unique_ptr<IAvatarItems> items_;
    std::unique_ptr<ICareEffects> effects_;
    CDogActionState* activity_ = nullptr;
    std::string contentFolder_ = "../Content/";
};
