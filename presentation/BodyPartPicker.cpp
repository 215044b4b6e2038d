#include "presentation/BodyPartPicker.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreRay.h>
#include <OGRE/OgreSceneManager.h>
#include <loki/Singleton.h>

namespace
{
constexpr int kHiddenOnBone = 2;
constexpr float kFarAway = 99999.f;

struct PartRow
{
    const char* part;
    const char* mesh;
    const char* bone;
};

// Registration order decides ties between parts hit at the same distance.
const PartRow kParts[] = {
    {"nose", "bizi.mesh", "Bip02 Ponytail1"},
    {"head", "toubu.mesh", "Bip02 Head"},
    {"left_ear", "zuoer.mesh", "Bone04"},
    {"right_ear", "youer.mesh", "Bone06"},
    {"back", "shenti.mesh", "Bip02 Spine1"},
    {"belly", "duzi.mesh", "Bip02 Spine2"},
    {"left_front_foot", "zuojiao.mesh", "Bip02 L Hand"},
    {"right_front_foot", "youjiao.mesh", "Bip02 R Hand"},
    {"left_back_foot", "zuohoujiao.mesh", "Bip02 L Foot"},
    {"right_back_foot", "youhoujiao.mesh", "Bip02 R Foot"},
    {"tail1", "weiba1.mesh", "Bip02 Tail"},
    {"tail2", "weiba2.mesh", "Bip02 Tail1"},
    {"tail3", "weiba3.mesh", "Bip02 Tail2"},
    {"neck", "bozi.mesh", "Bip02 Neck"},
};

/// Loki's creation policy needs a default constructor; the program-wide picker uses the program-wide bus.
class ProgramPicker : public BodyPartPicker
{
public:
    ProgramPicker() : BodyPartPicker(CMessageSystem::Instance()) {}
};
} // namespace

BodyPartPicker::BodyPartPicker(CMessageSystem& bus) : bus_(bus)
{
    LoadPartTable();
}

BodyPartPicker& BodyPartPicker::Instance()
{
    return Loki::SingletonHolder<ProgramPicker>::Instance();
}

void BodyPartPicker::LoadPartTable()
{
    for (const PartRow& row : kParts)
        AddPart(row.bone, row.mesh, row.part);
}

void BodyPartPicker::AddPart(const std::string& bone, const std::string& mesh, const std::string& part)
{
    bus_.Post(Msg::Attach, "%s%s%d", bone.c_str(), mesh.c_str(), kHiddenOnBone);
    // The avatar handler names the entity of an item on a bone the same way.
    entityNames_.push_back(bone + "_" + mesh);
    partNames_.push_back(part);
}

std::string BodyPartPicker::GetPartName(unsigned index) const
{
    if (partNames_.empty())
        return {};
    return index < partNames_.size() ? partNames_[index] : partNames_.back();
}

void BodyPartPicker::PickPart(std::string& part, float x, float y) const
{
    part.clear();
    if (!scene_ || !windowSize_)
        return;
    const auto [width, height] = windowSize_();
    if (width <= 0 || height <= 0)
        return;
    try
    {
        const Ogre::Camera* camera = scene_->getCamera("PlayerCam");
        const Ogre::Ray ray = camera->getCameraToViewportRay(x / width, y / height);
        float best = kFarAway;
        std::string result;
        for (size_t i = 0; i < entityNames_.size(); ++i)
        {
            // The part meshes are hidden, so no render pass refreshes their world boxes: derive them here.
            const Ogre::Entity* entity = scene_->getEntity(entityNames_[i]);
            const auto hit = ray.intersects(entity->getWorldBoundingBox(true));
            if (hit.first && hit.second < best)
            {
                best = hit.second;
                result = partNames_[i];
            }
        }
        part = result;
        lastFailure_.clear();
    }
    catch (const Ogre::Exception& e)
    {
        part.clear();
        // A rub picks on every mouse move: say it once, and again only when the reason changes.
        if (e.getDescription() != lastFailure_)
        {
            lastFailure_ = e.getDescription();
            bus_.Post(Msg::ConsoleLine, "%s%s", ("body part not picked: " + lastFailure_).c_str(), "light red");
        }
    }
}
