/*
 * Handles the bus messages that change how the pet looks. ProcessMessages does nothing until
 * Attach has found the pet entity, and then scans the queue. Act wraps ActOn so that any exception
 * becomes a console line, and ActOn dispatches by id; care and particle ids go on only when a
 * care-effect widget is set. Actions that need files pass through PassGate first: without an
 * answer it asks the download gate, and the action runs only for a message of that id that carries
 * the gate's answer. Items go either on a scene node of the given name, skinned to the pet's
 * skeleton, or else on a bone of that name.
 */
#include "app/avatar/CAvatarAction.h"

#include "app/input/CLocalDownloadGate.h"
#include "behaviour/CDogActionState.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/RelativePath.h"
#include "presentation/BodyPartPicker.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTagPoint.h>
#include <OGRE/OgreTextureManager.h>
#include <loki/Singleton.h>

#include <cstdlib>

namespace
{
// Values of the shared activity record; eating, drinking and bathing start only when it holds
// kIdle.
enum Activity
{
    kIdle = 0,
    kEating = 1,
    kDrinking = 2,
    kCleaning = 3,
};

// Kinds handed to the care widget's PlayEffect and StopEffect.
enum EffectKind
{
    kDrinkingEffect = 0,
    kEatingEffect = 1,
    kShakingEffect = 2,
    kBathEffect = 4,
};

constexpr const char* kPetEntity = "DogMesh";
constexpr const char* kPetNode = "DogNode";
constexpr const char* kCoatSubMesh = "dog_hsq";
// SetCoat picks from these by an index of 0 to 2; any other coat text is taken as a material name.
const char* const kCoats[] = {"dog_hsq", "dog_hsq2", "dog_hsq3"};

struct ItemNode
{
    const char* name;
    Ogre::Vector3 position;
};
// Attach creates these under the pet node at the given offsets, and animated items are attached to
// them by name. DetachAll clears only the first.
const ItemNode kItemNodes[] = {
    {"DogNode_Body", {0.f, 0.f, 0.f}},
    {"DogNode_Back", {0.f, 0.36f, -0.4f}},
    {"DogNode_Head", {0.f, 0.6f, -0.7f}},
};

bool Is(const ParamList& p, size_t index, const char* text)
{
    return p.size() > index && p[index] == text;
}

// True when any parameter, at any position, is the completion text. PassGate uses it to stop
// asking the gate a second time.
bool IsGateAnswer(const ParamList& p)
{
    for (const std::string& text : p)
        if (text == IDownloadGate::kComplete)
            return true;
    return false;
}

/// Whether a message carries the gate's answer that lets its action run.
bool Answered(int id, const ParamList& p)
{
    const size_t n = p.size();
    // The answer sits at a position fixed for each id. For example, an Attach padded to three
    // parameters (bone, mesh, mode) counts as answered when index 3 holds the completion text.
    switch (id)
    {
    case Msg::Attach:
        return n > 3 && Is(p, 3, IDownloadGate::kComplete);
    case Msg::Detach:
        return n > 2 && Is(p, 2, IDownloadGate::kComplete);
    case Msg::PlayEffect:
        return n > 4 && (Is(p, 4, IDownloadGate::kComplete) || Is(p, 3, IDownloadGate::kComplete));
    case Msg::Eat:
    case Msg::Drink:
        // Eating and drinking happen only when their files were there at request time.
        return n > 3 && Is(p, 2, IDownloadGate::kComplete) && Is(p, 3, IDownloadGate::kExisted);
    case Msg::Excretion:
        return n != 2 && Is(p, 2, IDownloadGate::kComplete);
    default:
        return n >= 2 && Is(p, 1, IDownloadGate::kComplete);
    }
}

std::string Extension(const std::string& file)
{
    // Takes the text after the first dot, e.g. "fur.tga" gives "tga"; a name without a dot gives
    // an empty type.
    const size_t dot = file.find('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}
} // namespace

CAvatarAction::CAvatarAction() = default;
CAvatarAction::~CAvatarAction() = default;

CAvatarAction& CAvatarAction::Instance()
{
    return Loki::SingletonHolder<CAvatarAction>::Instance();
}

void CAvatarAction::Detach()
{
    // With petEntity_ null, ProcessMessages leaves the avatar messages queued until the next
    // Attach.
    effects_.reset();
    petEntity_ = nullptr;
    scene_ = nullptr;
}

bool CAvatarAction::Attach(Ogre::SceneManager* scene)
{
    if (!scene || !scene->hasEntity(kPetEntity) || !scene->hasSceneNode(kPetNode))
        return false;
    scene_ = scene;
    petEntity_ = scene->getEntity(kPetEntity);
    Ogre::SceneNode* petNode = scene->getSceneNode(kPetNode);
    // Item nodes that already exist are kept, so attaching twice to the same scene creates none of
    // them a second time.
    for (const ItemNode& item : kItemNodes)
        if (!scene->hasSceneNode(item.name))
            petNode->createChildSceneNode(item.name, item.position, Ogre::Quaternion::IDENTITY);
    return true;
}

void CAvatarAction::ProcessMessages(CMessageSystem* bus)
{
    // Until the pet exists its messages stay queued.
    if (!petEntity_ || !bus)
        return;
    // Kept for Post and for the local gate that PassGate builds on demand.
    bus_ = bus;
    ScanQueue(bus, RangesOf(ActionKind::Avatar));
}

void CAvatarAction::Act(int id, const ParamList& params)
{
    // The parameters come from URLs, scripts and the server: whatever the engine refuses stays in this message.
    try
    {
        ActOn(id, params);
    }
    catch (const std::exception& e)
    {
        Post(Msg::ConsoleLine, "avatar message " + std::to_string(id) + " refused: " + e.what(), "light red");
    }
}

void CAvatarAction::ActOn(int id, const ParamList& params)
{
    // The coat, accessory, registry-item and click ids need no care widget and return from this
    // switch.
    switch (id)
    {
    case Msg::Coat:
        return SetCoat(params);
    case Msg::Attach:
        return AttachMessage(params);
    case Msg::Detach:
        return DetachMessage(params);
    case Msg::PutItemOn:
    case Msg::TakeItemOff:
        return RegistryItem(params, id == Msg::PutItemOn);
    case Msg::WearTimed:
        // The third value is passed only when the message has exactly three parameters; otherwise
        // -1 is passed.
        if (items_ && params.size() >= 2)
            items_->WearTimed(std::atoi(params[0].c_str()), std::atoi(params[1].c_str()),
                              params.size() == 3 ? static_cast<float>(std::atof(params[2].c_str())) : -1.f);
        return;
    case Msg::TakeOffCategory:
        if (items_ && !params.empty())
            items_->TakeOffCategory(std::atoi(params[0].c_str()));
        return;
    case Msg::TakeOffAll:
        if (items_)
            items_->TakeOffAll();
        return;
    case Msg::DetachAll:
        return DetachAll();
    case Msg::BodyClick:
        return Click(params);
    default:
        break;
    }
    // The rest are care and particle effects, which need the care-effect widget.
    if (!effects_)
        return;
    switch (id)
    {
    case Msg::PlayEffect:
        return CustomEffect(params);
    case Msg::StopEffect:
        return effects_->StopCustomEffect();
    case Msg::Eat:
    case Msg::Drink:
        return EatOrDrink(id, params);
    case Msg::Excretion:
        return Excretion(params);
    case Msg::Dirt:
        return Dirt(params);
    case Msg::Bath:
        if (PassGate(id, params, effects_->GetEffectFiles("clean")))
            Bath();
        return;
    default:
        return;
    }
}

bool CAvatarAction::PassGate(int id, const ParamList& params, const std::string& files)
{
    if (Answered(id, params))
        return true;
    // An answer that does not let the action run ends here: asking again would answer again, without end.
    if (IsGateAnswer(params))
        return false;
    // The local gate is built once, on first need, and is then kept for later requests.
    if (!gate_ && bus_)
        gate_ = std::make_unique<CLocalDownloadGate>(*bus_, contentFolder_);
    if (gate_)
        gate_->Request(files, id, params);
    return false;
}

std::string CAvatarAction::MeshFiles(const std::string& mesh)
{
    // Builds a space-separated list, e.g. files "a.mesh" and "a.tga" give "a.mesh a.tga ". Without
    // an item registry the list is empty.
    std::string files;
    if (items_)
        for (const std::string& file : items_->GetMeshFiles(mesh))
            files += file + " ";
    return files;
}

void CAvatarAction::SetCoat(const ParamList& p)
{
    if (p.empty())
        return;
    const std::string& coat = p[0];
    const int value = std::atoi(coat.c_str());
    // A leading digit (or anything sorting below '9' as a signed char) selects a coat of the table.
    const bool fromTable = static_cast<signed char>(coat.c_str()[0]) <= '9' && value >= 0 && value <= 2;
    // For example, "1" picks "dog_hsq2", while "5", "-1" or "dog_x" is used as a material name
    // exactly as written.
    const std::string material = fromTable ? kCoats[value] : coat;
    // An unknown material is reported and the coat stays as it was.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material))
    {
        Post(Msg::Warning, "Warning!", "coat material not found: " + material);
        return;
    }
    try
    {
        // The material goes only on the sub-entity named "dog_hsq".
        petEntity_->getSubEntity(kCoatSubMesh)->setMaterialName(material);
    }
    catch (const Ogre::Exception& e)
    {
        Post(Msg::Warning, "Warning!", e.getDescription());
    }
}

void CAvatarAction::AttachMessage(const ParamList& message)
{
    // The mesh name must be a relative name under the root before anything is requested or loaded.
    if (message.size() < 2 || !hl::IsRelativeNameUnderRoot(message[1]))
    {
        Post(Msg::ConsoleLine, message.size() < 2 ? "attach: too few parameters" : "mesh name refused: " + message[1],
             "light red");
        return;
    }
    ParamList p = message;
    // The mode defaults to 0 (binding pose undone), and the padding gives the message the three
    // parameters that Answered counts on.
    if (p.size() < 3)
        p.push_back("0");
    if (!PassGate(Msg::Attach, p, MeshFiles(p[1])))
        return;
    const std::string current = items_ ? items_->GetWornMesh(p[0]) : std::string();
    // Only an empty slot, or the same mesh again, goes on. AttachAnimatedItem is false only when
    // no scene node has the name, and the name is then used as a bone.
    if ((current.empty() || current == p[1]) && !AttachAnimatedItem(p[0], p[1]))
        AttachItem(p[0], p[1], std::atoi(p[2].c_str()));
}

void CAvatarAction::DetachMessage(const ParamList& p)
{
    if (p.size() < 2 || !hl::IsRelativeNameUnderRoot(p[1]))
    {
        Post(Msg::ConsoleLine, p.size() < 2 ? "detach: too few parameters" : "mesh name refused: " + p[1], "light red");
        return;
    }
    if (!PassGate(Msg::Detach, p, MeshFiles(p[1])))
        return;
    // A name that is a scene node is settled there, even when nothing was attached to it; only
    // other names are tried as bones.
    if (!DetachAnimatedItem(p[0], p[1]))
        DetachItem(p[0], p[1]);
}

void CAvatarAction::RegistryItem(const ParamList& p, bool attach)
{
    std::string bone, mesh;
    // Both ids index the item registry, which yields the bone or node name and the mesh. An
    // unknown pair or an empty mesh does nothing.
    if (!items_ || p.size() < 2 || !items_->Lookup(std::atoi(p[0].c_str()), bone, std::atoi(p[1].c_str()), mesh) ||
        mesh.empty())
        return;
    if (!hl::IsRelativeNameUnderRoot(mesh))
    {
        Post(Msg::ConsoleLine, "mesh name refused: " + mesh, "light red");
        return;
    }
    // A try-on leaves the worn table alone: it is not worn, and only its own take-off ends it.
    if (attach && !AttachAnimatedItem(bone, mesh))
        AttachItem(bone, mesh, 0);
    else if (!attach && !DetachAnimatedItem(bone, mesh))
        DetachItem(bone, mesh);
}

void CAvatarAction::DetachAll()
{
    // Everything on the pet's bones and on the body node goes; the back and head nodes keep what
    // they hold.
    petEntity_->detachAllObjectsFromBone();
    if (scene_->hasSceneNode(kItemNodes[0].name))
        scene_->getSceneNode(kItemNodes[0].name)->detachAllObjects();
    if (items_)
        items_->ClearWorn();
}

void CAvatarAction::Click(const ParamList& p)
{
    if (p.size() < 2)
        return;
    BodyPartPicker& picker = picker_ ? *picker_ : BodyPartPicker::Instance();
    std::string part;
    // The screen coordinates arrive as integer text and are handed over as floats.
    picker.PickPart(part, static_cast<float>(std::atoi(p[0].c_str())), static_cast<float>(std::atoi(p[1].c_str())));
    // The console names the part clicked; a click beside the pet (on a toy) has none to name.
    if (!part.empty())
        Post(Msg::ConsoleLine, part, "light yellow");
    if (part.empty() || part == "neck")
        return;
    // The three tail segments share one reaction.
    const std::string event = "event_" + (part.compare(0, 4, "tail") == 0 ? std::string("tail") : part);
    if (callScript_)
        callScript_(event);
    else
        scriptLoader::Instance().CallFunction(event, nullptr);
}

void CAvatarAction::CustomEffect(const ParamList& p)
{
    if (p.size() < 2 || !hl::IsRelativeNameUnderRoot(p[1]))
    {
        Post(Msg::ConsoleLine, p.size() < 2 ? "effect: too few parameters" : "effect name refused: " + p[1],
             "light red");
        return;
    }
    // An effect with no files skips the gate and plays at once.
    const std::string files = effects_->GetEffectFiles(p[1]);
    if (!files.empty() && !PassGate(Msg::PlayEffect, p, files))
        return;
    const bool placed = p.size() > 3;
    // With four or more parameters, the third goes through as text and the fourth as a float;
    // otherwise an empty text and 0 are passed.
    const std::string refused = effects_->PlayCustomEffect(p[0], p[1], placed ? p[2] : std::string(),
                                                           placed ? static_cast<float>(std::atof(p[3].c_str())) : 0.f);
    // A non-empty return is the reason for the refusal, and it is reported on the console.
    if (!refused.empty())
        Post(Msg::ConsoleLine, "named effect refused: " + refused, "light red");
}

void CAvatarAction::EatOrDrink(int id, const ParamList& p)
{
    if (p.empty())
        return;
    const bool eat = id == Msg::Eat;
    if (!PassGate(id, p, effects_->GetEffectFiles(eat ? "Eat" : "Drink")))
        return;
    // A pet busy with another activity ignores the message, even once the files have been
    // answered.
    if (Activity().GetState() != kIdle)
        return;
    Activity().SetState(eat ? kEating : kDrinking);
    const int kind = eat ? kEatingEffect : kDrinkingEffect;
    if (eat)
        effects_->CreateEatingEffect();
    else
        effects_->CreateDrinkingEffect();
    // A nonzero first parameter plays the effect, and zero stops it.
    if (std::atoi(p[0].c_str()) != 0)
        effects_->PlayEffect(kind);
    else
        effects_->StopEffect(kind);
}

void CAvatarAction::Excretion(const ParamList& p)
{
    // The message needs both the excretion kind and the play flag.
    if (p.size() < 2 || !PassGate(Msg::Excretion, p, effects_->GetEffectFiles("dabian")))
        return;
    const int kind = std::atoi(p[0].c_str());
    // Both excretion effects are created each time, whichever kind is then played or stopped.
    effects_->CreateExcretionEffect(0);
    effects_->CreateExcretionEffect(1);
    if (std::atoi(p[1].c_str()) != 0)
    {
        effects_->PlayExcretionEffect(kind, false);
        // The droppings show up later, when the effect has run.
        if (kind == 1)
            effects_->HideExcrement(true);
    }
    else
        effects_->StopExcretionEffect(kind, false);
}

void CAvatarAction::Dirt(const ParamList& p)
{
    if (p.empty() || !PassGate(Msg::Dirt, p, effects_->GetEffectFiles("Dirty")))
        return;
    effects_->CreateShakingEffect();
    // A dirt level of 2 or more shakes the pet, and lower levels stop the shaking; e.g. 1 stops
    // it.
    if (std::atoi(p[0].c_str()) >= 2)
        effects_->PlayEffect(kShakingEffect);
    else
        effects_->StopEffect(kShakingEffect);
}

void CAvatarAction::Bath()
{
    // A bath starts only from idle and sets the activity to cleaning before the effects and the
    // dialog appear.
    if (Activity().GetState() != kIdle)
        return;
    Activity().SetState(kCleaning);
    effects_->CreateBathEffects();
    effects_->PlayEffect(kBathEffect);
    effects_->ShowBathDialog();
}

void CAvatarAction::Post(int id, const std::string& a, const std::string& b)
{
    // Nothing is posted before ProcessMessages has set the bus.
    if (bus_)
        bus_->Post(id, "%s%s", a.c_str(), b.c_str());
}

CDogActionState& CAvatarAction::Activity()
{
    return activity_ ? *activity_ : CDogActionState::Instance();
}

bool CAvatarAction::AttachItem(const std::string& bone, const std::string& mesh, int mode)
{
    if (!petEntity_)
        return false;
    // The entity name joins bone and mesh with '_', e.g. "head" and "hat.mesh" give
    // "head_hat.mesh", so one mesh can sit on several bones at once.
    const std::string name = MakeEntityName(bone, mesh);
    Ogre::Entity* item = nullptr;
    bool created = false;
    try
    {
        // An entity of that name is reused. If attaching then fails, only an entity created in
        // this call is destroyed.
        if (scene_->hasEntity(name))
            item = scene_->getEntity(name);
        else
        {
            item = scene_->createEntity(name, mesh);
            created = true;
        }
    }
    catch (const Ogre::Exception& e)
    {
        // A mesh file that is missing or broken leaves the item unattached.
        Post(Msg::Warning, "Warning!", e.getDescription());
        return false;
    }
    try
    {
        Ogre::SkeletonInstance* skeleton = petEntity_->getSkeleton();
        // A missing bone is raised as an engine exception, so it goes through the same report and
        // cleanup as the engine's own failures.
        if (!skeleton || !skeleton->hasBone(bone))
            throw Ogre::ItemIdentityException(Ogre::Exception::ERR_ITEM_NOT_FOUND, "no bone " + bone,
                                              "CAvatarAction::AttachItem", __FILE__, __LINE__);
        Ogre::TagPoint* tag = petEntity_->attachObjectToBone(bone, item);
        const Ogre::Bone* b = skeleton->getBone(bone);
        if (mode == 0)
        {
            // Undo the bone's binding pose, so the mesh keeps the pose it was modelled in.
            tag->setOrientation(b->_getBindingPoseInverseOrientation());
            tag->setScale(b->_getBindingPoseInverseScale());
        }
        else if (mode == 2)
            item->setVisible(false);
        return true;
    }
    catch (const Ogre::Exception& e)
    {
        Post(Msg::Warning, "Warning!", e.getDescription());
        if (created)
            scene_->destroyEntity(item);
        return false;
    }
}

bool CAvatarAction::DetachItem(const std::string& bone, const std::string& mesh)
{
    if (!petEntity_)
        return false;
    const std::string name = MakeEntityName(bone, mesh);
    try
    {
        // Ogre throws when no object of that name is on a bone, and then nothing is destroyed or
        // unloaded.
        petEntity_->detachObjectFromBone(name);
    }
    catch (const Ogre::Exception&)
    {
        return false; // not attached
    }
    scene_->destroyEntity(name);
    // Once the entity is gone, the item's mesh and texture resources are unloaded.
    UnloadFiles(mesh);
    return true;
}

bool CAvatarAction::AttachAnimatedItem(const std::string& node, const std::string& mesh)
{
    if (!scene_ || !scene_->hasSceneNode(node))
        return false;
    const std::string name = MakeEntityName(node, mesh);
    // An existing entity of this name is reused. Otherwise the mesh is loaded, checked for a
    // skeleton and skinned to the pet's skeleton.
    if (!scene_->hasEntity(name))
    {
        Ogre::MeshPtr itemMesh;
        // Every failure below returns true, which keeps the caller from trying the name as a bone.
        if (!LoadMesh(itemMesh, mesh))
            return true;
        if (itemMesh->getSkeletonName().empty())
        {
            Post(Msg::Warning, "Error!", "物体 " + mesh + " 没有包含骨骼蒙皮信息，不属于AnimatedItem");
            return true;
        }
        const Ogre::MeshPtr& petMesh = petEntity_->getMesh();
        if (!petMesh->hasSkeleton())
            return true;
        try
        {
            // Skinned to the pet's own skeleton instance, the item follows every animation of the pet.
            Ogre::SkeletonPtr skeleton = petMesh->getSkeleton();
            itemMesh->_notifySkeleton(skeleton);
            scene_->createEntity(name, itemMesh)->shareSkeletonInstanceWith(petEntity_);
        }
        catch (const Ogre::Exception& e)
        {
            Post(Msg::Warning, "Error!", e.getDescription());
            if (scene_->hasEntity(name))
                scene_->destroyEntity(name);
            return true;
        }
    }
    Ogre::SceneNode* target = scene_->getSceneNode(node);
    Ogre::Entity* item = scene_->getEntity(name);
    if (item->isAttached())
    {
        Post(Msg::Warning, "Warning!", "物体 " + mesh + " 已经被戴上！！");
        // An item that sits elsewhere than on this node stays where it is.
        if (item->getParentNode() != target)
            return true;
        // Ogre refuses to attach an object that is already attached, so it is detached from this
        // node first.
        target->detachObject(item);
    }
    target->attachObject(item);
    return true;
}

bool CAvatarAction::DetachAnimatedItem(const std::string& node, const std::string& mesh)
{
    if (!scene_ || !scene_->hasSceneNode(node))
        return false;
    const std::string name = MakeEntityName(node, mesh);
    try
    {
        scene_->getSceneNode(node)->detachObject(name);
    }
    catch (const Ogre::Exception&)
    {
        return true; // not attached there
    }
    scene_->destroyEntity(name);
    UnloadFiles(mesh);
    return true;
}

bool CAvatarAction::LoadMesh(Ogre::MeshPtr& mesh, const std::string& name)
{
    try
    {
        // The two trailing flags keep shadow copies of the vertex and index buffers, so a
        // system-memory copy stays readable behind the write-only hardware buffers.
        mesh = Ogre::MeshManager::getSingleton().load(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        return bool(mesh);
    }
    catch (const Ogre::Exception&)
    {
        return false;
    }
}

void CAvatarAction::UnloadFiles(const std::string& mesh)
{
    if (!items_)
        return;
    // Only .tga, .jpg and .mesh files are unloaded; other types, and files not currently loaded,
    // are skipped.
    for (const std::string& file : items_->GetMeshFiles(mesh))
    {
        const std::string type = Extension(file);
        Ogre::ResourceManager* manager = nullptr;
        if (type == "tga" || type == "jpg")
            manager = Ogre::TextureManager::getSingletonPtr();
        else if (type == "mesh")
            manager = Ogre::MeshManager::getSingletonPtr();
        if (manager)
            if (Ogre::ResourcePtr resource =
                    manager->getResourceByName(file, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                resource->unload();
    }
}
