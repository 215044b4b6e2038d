/*
 * Runs the bath. In soap mode a rub on the pet adds lather, in shower mode it rinses lather off,
 * and in both the tool's node moves to the touched point. Letter commands switch modes and finish
 * the bath, mouse messages drive Rub while the left button is held, and frameStarted feeds the
 * soap and rinse counters that start the clean effect. The touched point comes from a ray against
 * the pet's skinned mesh in its current pose. Each lather emitter is anchored to the bone under
 * it, and FollowThePet carries emitters and particles along. Any empty BathLinks entry falls back
 * to a program-wide instance.
 */
#include "care/FoamParticleEffectManager.h"

#include "behaviour/PrettyDog.h"
#include "behaviour/PrettyDogHolder.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "care/CareProps.h"
#include "care/ParticleEffectManager.h"
#include "particlefx/ParticleSoapEffect.h"
#include "presentation/BodyPartPicker.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreParticle.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreSubMesh.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>

namespace
{
// Indexed by the wash sound kinds, which PlayWashSound checks against the range kWashWater to
// kWashBath before use.
const char* const kWashSounds[] = {"Wash_water.wav", "Wash_power.wav", "Wash_bath.wav"};
/// A looping wash sound runs at most this long when nothing stops it.
constexpr float kWashLoopSeconds = 200.f;
// The control code sent with a sound's name to stop that sound and rewind it to its start.
constexpr int kStopAndRewind = 3;
/// Below this many emitters (the model and two strokes) the lather counts as rinsed off.
constexpr int kRinsedEmitters = 3;
// More rinse frames than this, with soaping complete and few emitters left, start the clean
// effect.
constexpr int kRinseToFinish = 40;
/// Soaping strokes must have begun before rinsing counts.
constexpr int kSoapBeforeRinse = 2;
constexpr float kSoapScale = 0.07f;
/// The lather is set this far (at the pet's scale 1) in front of the touched point, towards the eye, so
/// that the coat does not hide its near half.
constexpr float kLatherLift = 0.04f;
} // namespace

FoamParticleEffectManager::FoamParticleEffectManager(Ogre::SceneManager* sceneManager, Ogre::Camera* camera,
                                                     BathLinks links)
    : CPetWidget(sceneManager, camera), links_(std::move(links))
{
    SetName(kWidgetName);
}

FoamParticleEffectManager::~FoamParticleEffectManager() = default;

// A bus or widget manager handed in through BathLinks wins; otherwise the program-wide one is
// used.
CMessageSystem& FoamParticleEffectManager::Bus() const
{
    return links_.bus ? *links_.bus : CMessageSystem::Instance();
}

CPetWidgetManager& FoamParticleEffectManager::Widgets() const
{
    return links_.widgets ? *links_.widgets : CPetWidgetManager::Instance();
}

ParticleEffectManager* FoamParticleEffectManager::CareWidget() const
{
    // The care widget is looked up by name on each use; a null result only skips the call that
    // needed it.
    return dynamic_cast<ParticleEffectManager*>(Widgets().FindWidget(ParticleEffectManager::kWidgetName));
}

void FoamParticleEffectManager::ShowNode(const std::string& name, bool show) const
{
    if (GetSceneManager()->hasSceneNode(name))
        GetSceneManager()->getSceneNode(name)->setVisible(show);
}

void FoamParticleEffectManager::CreateSoapEffect()
{
    // The effect is created once; later calls keep the existing lather and nodes.
    if (soap_)
        return;
    Ogre::SceneManager* scene = GetSceneManager();
    // The lather hangs on the pet's node and is given points in the pet's own space: it moves and turns with
    // the pet, and its template, made for the pet at scale 1, takes the pet's size with it.
    Ogre::SceneNode* pet = PetNode();
    // Without a DogNode the lather hangs on the root node and does not move with the pet.
    Ogre::SceneNode* holder = (pet ? pet : scene->getRootSceneNode())->createChildSceneNode("SoapP_Node");
    soap_ = std::make_unique<Quor::ParticleSoapEffect>(scene);
    soap_->Create();
    KeepLatherOnThePet();
    soap_->setParentSceneNode(holder);
    holder->setVisible(false);
    // The soap node and its mesh are reused when they already exist in the scene, and created
    // otherwise.
    Ogre::SceneNode* soapNode = scene->hasSceneNode("SoapNode")
                                    ? scene->getSceneNode("SoapNode")
                                    : scene->getRootSceneNode()->createChildSceneNode("SoapNode");
    if (!scene->hasEntity("Soap"))
        CareProps::AttachMesh(scene, soapNode, "Soap", "yuhua.mesh");
    soapNode->setScale(Ogre::Vector3(kSoapScale));
    soapNode->setPosition(Ogre::Vector3::ZERO);
    soapNode->setVisible(false);
    // The reset comes last, so the new effect starts with empty counters and no anchors.
    ResetBath();
}

void FoamParticleEffectManager::ResetBath()
{
    soapCount_ = 0;
    rinseCount_ = 0;
    anchors_.clear();
    if (soap_)
        soap_->Init();
}

void FoamParticleEffectManager::OnBathCommand(char command)
{
    // Commands are case-insensitive; unknown letters are ignored.
    switch (std::tolower(static_cast<unsigned char>(command)))
    {
    case 'a':
        PutAwayTools();
        soapMode_ = true;
        showerMode_ = false;
        ShowNode("SoapNode", true);
        // Lather added before the switch plays again when the soap is taken up.
        if (foamAdded_ && soap_)
            soap_->Play();
        break;
    case 'b':
        if (soap_)
            soap_->Stop();
        PutAwayTools();
        // An empty name leaves no widget active.
        Widgets().SetActiveWidget("");
        foamAdded_ = false;
        // A finish with the button still held would otherwise leave the wash running.
        PlayWashSound(0, kWashWater);
        buttonHeld_ = false;
        if (ParticleEffectManager* care = CareWidget())
            care->StopEffect(kCareBath);
        CallDogScript("event_aWash_fin");
        break;
    case 'c':
        PutAwayTools();
        ShowNode("Bath_Node", true);
        soapMode_ = false;
        showerMode_ = true;
        // The power sound is timed with -1.0 instead of kWashLoopSeconds and does not set
        // washSoundOn_.
        PlayWashSound(1, kWashPower);
        break;
    case 'h':
        if (ParticleEffectManager* care = CareWidget())
            care->PlayEffect(kCareHalo);
        break;
    case 'o':
        if (ParticleEffectManager* care = CareWidget())
            care->PlayEffect(kCareClean);
        break;
    case 'r':
        if (soap_)
        {
            // The anchors describe the emitters as they were before the reload, so they are
            // dropped; FollowThePet then moves nothing until new lather is anchored.
            soap_->reload();
            KeepLatherOnThePet();
            anchors_.clear();
            soap_->mFlySoap->reload();
        }
        break;
    default:
        break;
    }
}

// The int argument is not used; the shower stops and both tool nodes are hidden.
void FoamParticleEffectManager::PutAwayTools(int)
{
    if (shower_)
        shower_->Stop();
    ShowNode("Bath_Node", false);
    showerMode_ = false;
    ShowNode("SoapNode", false);
    soapMode_ = false;
}

void FoamParticleEffectManager::SelectTool(int tool)
{
    // Any tool other than kCareBath selects the soap.
    if (tool == kCareBath)
    {
        if (shower_)
            shower_->Play();
        ShowNode("Bath_Node", true);
        soapMode_ = false;
        showerMode_ = true;
        return;
    }
    ShowNode("SoapNode", true);
    soapMode_ = true;
    showerMode_ = false;
}

void FoamParticleEffectManager::PlayWashSound(int start, int sound)
{
    // A start of 1 starts a sound: power gets -1.0 as its time, while water and bath run for
    // kWashLoopSeconds. Any other start stops the looped sounds, and does so only while they are
    // marked on.
    if (start == 1)
    {
        if (sound < kWashWater || sound > kWashBath)
            return;
        if (sound == kWashPower)
            Bus().Post(Msg::TimedSound, "%s%f%f", kWashSounds[sound], 0.0, -1.0);
        else
            Bus().Post(Msg::TimedSound, "%s%f%f", kWashSounds[sound], 0.0, static_cast<double>(kWashLoopSeconds));
        return;
    }
    if (!washSoundOn_)
        return;
    // Water and bath are the looped sounds; the power sound is not stopped here.
    for (int looped : {kWashWater, kWashBath})
    {
        Bus().Post(Msg::SoundControl, "%s%d", kWashSounds[looped], kStopAndRewind);
        // The loop's timed entry goes too: left waiting, it would stop a later wash when its time ran out.
        Bus().Post(Msg::StopTimedSounds, "%s", kWashSounds[looped]);
    }
    Bus().Post(Msg::ConsoleLine, "%s", "AMsg_Interactive_PlaySound  stop");
    washSoundOn_ = false;
}

void FoamParticleEffectManager::OnWashHead()
{
    // IsAnimationEnabled gives false when the pet or the animation is missing, so in that case the
    // script runs.
    if (!CareProps::IsAnimationEnabled(GetSceneManager(), "c_Stand_Shake_Head"))
        CallDogScript("event_aWash_head");
}

void FoamParticleEffectManager::OnWashBody()
{
    if (!CareProps::IsAnimationEnabled(GetSceneManager(), "c_Stand_Shake"))
        CallDogScript("event_aWash_body");
}

void FoamParticleEffectManager::CallDogScript(const std::string& name)
{
    // An injected callback takes the pet's place; with neither a callback nor a dog, the call does
    // nothing.
    if (links_.callScript)
    {
        links_.callScript(name);
        return;
    }
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        dog->CallScript(name);
}

Ogre::SceneNode* FoamParticleEffectManager::PetNode() const
{
    Ogre::SceneManager* scene = GetSceneManager();
    return scene && scene->hasSceneNode("DogNode") ? scene->getSceneNode("DogNode") : nullptr;
}

void FoamParticleEffectManager::KeepLatherOnThePet()
{
    // Particles in local space move with the node they hang on, so lather already out goes where
    // the pet goes.
    if (Ogre::ParticleSystem* lather = soap_ ? soap_->getParticleSystem() : nullptr)
        lather->setKeepParticlesInLocalSpace(true);
}

bool FoamParticleEffectManager::HitDogAtCursor(HWND window, PetPoint& point, bool aroundThePet)
{
    Ogre::SceneNode* pet = PetNode();
    // Points from the other sources carry no bone; their local point comes from the pet's node, or
    // equals the world point when there is no pet node.
    const auto fromWorld = [&](const Ogre::Vector3& world)
    {
        point.world = world;
        point.local = pet ? pet->convertWorldToLocalPosition(world) : world;
        point.bone = -1;
        return true;
    };
    if (links_.hitDog)
    {
        Ogre::Vector3 world;
        return links_.hitDog(window, world) && fromWorld(world);
    }
    // The pet's surface under the cursor, as it stands now: its bounding box would put the lather in the air
    // around it, and its modelled pose misses it wherever it has moved a leg, its head or its tail.
    float fx = 0.f, fy = 0.f;
    Ogre::Camera* camera = GetCamera();
    if (!camera || !GetCursorFraction(window, fx, fy))
        return false;
    const Ogre::Ray ray = camera->getCameraToViewportRay(fx, fy);
    if (!RaycastPosed(ray.getOrigin(), ray.getDirection(), point))
    {
        // Only in shower mode does a miss fall back to the care widget's hit; in soap mode a rub
        // off the pet's surface adds no lather.
        ParticleEffectManager* care = aroundThePet ? CareWidget() : nullptr;
        Ogre::Vector3 world;
        return care && care->HitDogAtCursor(window, world) && fromWorld(world);
    }
    // Lifted a little towards the eye, so that the coat does not hide the near half of the lather.
    const Ogre::Vector3 lift = ray.getDirection().normalisedCopy() * kLatherLift;
    const Ogre::Vector3 scale = pet ? pet->_getDerivedScale() : Ogre::Vector3::UNIT_SCALE;
    // Example: at a pet scale of 2 the point moves 0.08 back along the ray towards the camera; the
    // bone found by the raycast is kept.
    point.world -= lift * scale.x;
    point.local = pet ? pet->convertWorldToLocalPosition(point.world) : point.world;
    return true;
}

Ogre::Affine3 FoamParticleEffectManager::BoneTransform(int bone) const
{
    Ogre::SceneManager* scene = GetSceneManager();
    // Bone -1, a missing pet, a mesh without a skeleton or an index past the last bone all give
    // the identity, so the anchor's offset is then the point itself.
    if (bone < 0 || !scene->hasEntity("DogMesh"))
        return Ogre::Affine3::IDENTITY;
    Ogre::Entity* entity = scene->getEntity("DogMesh");
    if (!entity->hasSkeleton() || bone >= entity->getSkeleton()->getNumBones())
        return Ogre::Affine3::IDENTITY;
    return entity->getSkeleton()->getBone(static_cast<unsigned short>(bone))->_getFullTransform();
}

void FoamParticleEffectManager::AnchorNewLather(const PetPoint& rubbed, bool first)
{
    Ogre::ParticleSystem* lather = soap_ ? soap_->getParticleSystem() : nullptr;
    if (!lather)
        return;
    // For the first stroke, the effect's first emitter is moved onto the rubbed point before
    // anchoring.
    if (first && lather->getNumEmitters() > 0)
        lather->getEmitter(0)->setPosition(rubbed.local);
    // Anchors store offsets in the rubbed bone's space; FollowThePet turns them back into pet
    // space with the bone's current transform.
    const Ogre::Affine3 toBone = BoneTransform(rubbed.bone).inverse();
    // Each anchor holds one emitter; two emitters on one spot need two.
    std::vector<bool> taken(anchors_.size(), false);
    std::vector<LatherAnchor> added;
    for (unsigned short i = 0; i < lather->getNumEmitters(); ++i)
    {
        const Ogre::Vector3 at = lather->getEmitter(i)->getPosition();
        bool held = false;
        // Positions match within 1e-5. Example: two anchors at one spot and three emitters there
        // leave the third emitter unmatched, so it gets a new anchor.
        for (size_t a = 0; a < anchors_.size() && !held; ++a)
            if (!taken[a] && anchors_[a].at.positionEquals(at, 1e-5f))
                held = taken[a] = true;
        // Every emitter left unmatched, old or new, is anchored to the bone rubbed now.
        if (!held)
            added.push_back({rubbed.bone, toBone * at, at});
    }
    // New anchors are appended only after the loop, so they cannot claim emitters in this same
    // pass.
    anchors_.insert(anchors_.end(), added.begin(), added.end());
}

void FoamParticleEffectManager::FollowThePet()
{
    Ogre::ParticleSystem* lather = soap_ ? soap_->getParticleSystem() : nullptr;
    if (!lather || anchors_.empty())
        return;
    // Each emitter finds its anchor by where it stood: adding lather trades the emitters' places and rinsing
    // removes some, but neither moves a spot of lather.
    struct Move
    {
        Ogre::Vector3 from;
        Ogre::Vector3 by;
    };
    std::vector<Move> moves;
    std::vector<LatherAnchor> kept;
    for (unsigned short i = 0; i < lather->getNumEmitters(); ++i)
    {
        Ogre::ParticleEmitter* emitter = lather->getEmitter(i);
        const Ogre::Vector3 at = emitter->getPosition();
        // The first matching anchor is taken and erased, so emitters at the same spot pair one to
        // one with the anchors there.
        auto anchor = std::find_if(anchors_.begin(), anchors_.end(),
                                   [&](const LatherAnchor& a) { return a.at.positionEquals(at, 1e-5f); });
        // An emitter without an anchor stays where it is.
        if (anchor == anchors_.end())
            continue;
        const Ogre::Vector3 now = BoneTransform(anchor->bone) * anchor->offset;
        moves.push_back({at, now - at});
        emitter->setPosition(now);
        kept.push_back({anchor->bone, anchor->offset, now});
        anchors_.erase(anchor);
    }
    // Anchors that no emitter stands on any more, such as those of rinsed lather, are dropped
    // here.
    anchors_ = std::move(kept);
    if (moves.empty())
        return;
    // The particles already out go with the emitter nearest to them.
    for (size_t p = 0; p < lather->getNumParticles(); ++p)
    {
        // Each particle is compared with every moved emitter's old place, so the cost grows with
        // the number of particles times the number of emitters.
        Ogre::Particle* particle = lather->getParticle(p);
        const Move* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Move& move : moves)
        {
            const float d = move.from.squaredDistance(particle->mPosition);
            if (d < best)
            {
                best = d;
                nearest = &move;
            }
        }
        if (nearest)
            particle->mPosition += nearest->by;
    }
}

bool FoamParticleEffectManager::frameRenderingQueued(const Ogre::FrameEvent&)
{
    FollowThePet();
    return true;
}

std::vector<Ogre::Vector3> FoamParticleEffectManager::LatherPoints() const
{
    std::vector<Ogre::Vector3> points;
    // The points are the emitters' positions in the pet's local space; the list is empty when
    // there is no effect.
    if (Ogre::ParticleSystem* lather = soap_ ? soap_->getParticleSystem() : nullptr)
        for (unsigned short i = 0; i < lather->getNumEmitters(); ++i)
            points.push_back(lather->getEmitter(i)->getPosition());
    return points;
}

bool FoamParticleEffectManager::GetCursorFraction(HWND window, float& x, float& y) const
{
    if (links_.cursorFraction)
        return links_.cursorFraction(window, x, y);
    // With neither a callback nor a care widget, no fraction is found.
    const ParticleEffectManager* care = CareWidget();
    return care && care->GetCursorFraction(window, x, y);
}

void FoamParticleEffectManager::ExtractMeshTriangles(const Ogre::Entity& entity, PosedMesh& posed)
{
    const Ogre::MeshPtr& mesh = entity.getMesh();
    // The skeleton's pose of the last frame: each vertex goes where its bones, by their weights, carry it.
    std::vector<Ogre::Affine3> boneMatrices;
    // Without a skeleton the matrix list stays empty, and every vertex keeps its modelled position
    // with bone -1.
    if (entity.hasSkeleton())
    {
        Ogre::SkeletonInstance* skeleton = entity.getSkeleton();
        boneMatrices.resize(skeleton->getNumBones());
        skeleton->_getBoneMatrices(boneMatrices.data());
    }
    const auto addVertices = [&](const Ogre::VertexData* data, const Ogre::Mesh::VertexBoneAssignmentList& weights)
    {
        const Ogre::VertexElement* element =
            data ? data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION) : nullptr;
        if (!element)
            return;
        const Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto* bytes = static_cast<const unsigned char*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
        for (size_t i = 0; i < data->vertexCount; ++i, bytes += buffer->getVertexSize())
        {
            float* p = nullptr;
            element->baseVertexPointerToElement(const_cast<unsigned char*>(bytes), &p);
            const Ogre::Vector3 modelled(p[0], p[1], p[2]);
            Ogre::Vector3 at = Ogre::Vector3::ZERO;
            float total = 0.f, most = 0.f;
            int bone = -1;
            // Example: weights of 0.7 on bone 3 and 0.3 on bone 5 give (0.7·M3·v + 0.3·M5·v) /
            // 1.0, and bone 3 as the vertex's bone. Weights with a bone index out of range or a
            // weight that is not positive are skipped.
            const auto range = weights.equal_range(i);
            for (auto w = range.first; w != range.second; ++w)
            {
                if (w->second.boneIndex >= boneMatrices.size() || w->second.weight <= 0.f)
                    continue;
                at += (boneMatrices[w->second.boneIndex] * modelled) * w->second.weight;
                total += w->second.weight;
                if (w->second.weight > most)
                {
                    most = w->second.weight;
                    bone = w->second.boneIndex;
                }
            }
            // vertices and bones grow together, one entry per vertex, so one index reaches both.
            posed.vertices.push_back(total > 0.f ? at / total : modelled);
            posed.bones.push_back(bone);
        }
    };
    // The shared vertices come first and are counted once; a submesh with its own follows them.
    const size_t sharedStart = posed.vertices.size();
    addVertices(mesh->sharedVertexData, mesh->getBoneAssignments());
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
    {
        // Indices are shifted to where this submesh's vertices start in posed.vertices:
        // sharedStart for shared vertices, or the current end for its own, which are added right
        // after.
        const size_t offset = sub->useSharedVertices ? sharedStart : posed.vertices.size();
        if (!sub->useSharedVertices)
            addVertices(sub->vertexData, sub->getBoneAssignments());
        const Ogre::IndexData* data = sub->indexData;
        // Only triangle lists are read; any other operation type, or a submesh without an index
        // buffer, adds no triangles.
        if (!data || !data->indexBuffer || sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
            continue;
        const Ogre::HardwareIndexBufferSharedPtr& buffer = data->indexBuffer;
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        // The buffer's type decides whether each index is read as 16 or 32 bits.
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        for (size_t i = 0; i < data->indexCount; ++i)
        {
            const size_t at = data->indexStart + i;
            const std::uint32_t index = wide ? static_cast<const std::uint32_t*>(lock.pData)[at]
                                             : static_cast<const std::uint16_t*>(lock.pData)[at];
            posed.indices.push_back(static_cast<std::uint32_t>(offset + index));
        }
    }
}

bool FoamParticleEffectManager::RaycastDogMesh(const Ogre::Vector3& origin, const Ogre::Vector3& direction,
                                               Ogre::Vector3& point) const
{
    PetPoint hit;
    if (!RaycastPosed(origin, direction, hit))
        return false;
    point = hit.world;
    return true;
}

bool FoamParticleEffectManager::RaycastPosed(const Ogre::Vector3& origin, const Ogre::Vector3& direction,
                                             PetPoint& point) const
{
    Ogre::SceneManager* scene = GetSceneManager();
    if (!scene || !scene->hasEntity("DogMesh"))
        return false;
    const Ogre::Entity* entity = scene->getEntity("DogMesh");
    PosedMesh posed;
    // The mesh is skinned again on every call, so the hit uses the pose of the last frame.
    ExtractMeshTriangles(*entity, posed);
    // The triangles in the world: the pet's node places, turns and scales them.
    const Ogre::Node* node = entity->getParentNode();
    // Without a parent node, model space is taken as the world.
    const Ogre::Affine3 toWorld = node ? node->_getFullTransform() : Ogre::Affine3::IDENTITY;
    for (Ogre::Vector3& v : posed.vertices)
        v = toWorld * v;
    const Ogre::Ray ray(origin, direction);
    bool hit = false;
    Ogre::Real nearest = 0;
    size_t triangle = 0;
    const std::vector<std::uint32_t>& indices = posed.indices;
    const size_t count = posed.vertices.size();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        // A triangle with an index past the last vertex is skipped.
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count)
            continue;
        // Only the front of a triangle counts: the ray sees the pet's surface, not its inside.
        const std::pair<bool, Ogre::Real> meets =
            Ogre::Math::intersects(ray, posed.vertices[indices[i]], posed.vertices[indices[i + 1]],
                                   posed.vertices[indices[i + 2]], true, false);
        // The smallest ray distance among all front-facing hits wins.
        if (meets.first && (!hit || meets.second < nearest))
        {
            nearest = meets.second;
            triangle = i;
            hit = true;
        }
    }
    if (!hit)
        return false;
    point.world = ray.getPoint(nearest);
    // local is in the space of the entity's node, found by inverting the same transform.
    point.local = toWorld.inverse() * point.world;
    // The bone that carries most of the triangle's corners holds what lands on it.
    std::map<int, int> votes;
    for (size_t k = 0; k < 3; ++k)
        ++votes[posed.bones[indices[triangle + k]]];
    // A tie goes to the smallest bone index, the first in the map's order: bones 4, 7 and 9 give
    // 4, bones 4, 4 and 7 also give 4, and bones -1, 4 and 7 give -1.
    point.bone =
        std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    return true;
}

bool FoamParticleEffectManager::OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing to wash with before the first bath handed over its shower.
    if (!shower_)
        return false;
    switch (message)
    {
    case WM_MOUSEMOVE:
        // wParam must be exactly MK_LBUTTON: a move with another key or button also held neither
        // rubs nor keeps the button held.
        if (wParam == MK_LBUTTON && buttonHeld_)
            Rub(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (wParam != MK_LBUTTON)
            buttonHeld_ = false;
        return true;
    case WM_LBUTTONDOWN:
        buttonHeld_ = true;
        return true;
    case WM_LBUTTONUP:
        // Releasing the button stops the looped sounds and, in shower mode, the shower; unlike the
        // press, it returns false.
        PlayWashSound(0, kWashWater);
        washSoundOn_ = false;
        if (showerMode_)
            shower_->Stop();
        buttonHeld_ = false;
        return false;
    case WM_RBUTTONDOWN:
        // The bath keeps the right click from the pet's menu; the user learns why, in the menus' own words.
        if (links_.refusePetMenu)
            links_.refusePetMenu();
        return true;
    case WM_LBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

void FoamParticleEffectManager::Rub(HWND window, int x, int y)
{
    std::string part;
    if (links_.pickPart)
        part = links_.pickPart(x, y);
    else
        BodyPartPicker::Instance().PickPart(part, static_cast<float>(x), static_cast<float>(y));
    // Head and nose call the head script, tail2 and tail3 the body script. In soap mode such a rub
    // stops here and adds no lather; in shower mode it goes on.
    const bool head = part == "head" || part == "nose";
    if (head || part == "tail2" || part == "tail3")
    {
        if (head)
            OnWashHead();
        else
            OnWashBody();
        Bus().Post(Msg::ConsoleLine, "%s", part.c_str());
        if (!showerMode_)
            return;
    }
    // The sound starts once per held stroke, water for the shower and bath for the soap, and
    // washSoundOn_ stays set until a stop.
    if (!washSoundOn_ && (showerMode_ || soapMode_))
    {
        PlayWashSound(1, showerMode_ ? kWashWater : kWashBath);
        washSoundOn_ = true;
    }
    const char* toolNode = showerMode_ ? "Bath_Node" : soapMode_ ? "SoapNode" : nullptr;
    PetPoint point;
    // Nothing more happens outside both modes, without the tool's node, or when the pet is missed.
    if (!toolNode || !GetSceneManager()->hasSceneNode(toolNode) || !HitDogAtCursor(window, point, showerMode_))
        return;
    const Ogre::Vector3& world = point.world;
    GetSceneManager()->getSceneNode(toolNode)->setPosition(world.x + kToolOffsetX, world.y, world.z);
    if (!soap_)
        return;
    // The lather's points are in the pet's own space: its height and its length decide which strokes are new.
    const Ogre::Vector3& local = point.local;
    if (showerMode_)
    {
        // Rinsing removes lather at the point and keeps the shower shown and playing.
        soap_->RemoveEmiter(local.x, local.y, local.z);
        SelectTool(kCareBath);
    }
    else
    {
        foamAdded_ = true;
        // first holds when the effect has exactly one emitter, which AnchorNewLather then moves
        // onto the rubbed point.
        const bool first = soap_->GetEmitCount() == 1;
        // The effect sets its emitters beside the point it is given; handed the point that far the other
        // way, the lather stands where the pet was rubbed.
        soap_->AddEmiter(local.x + Quor::ParticleSoapEffect::kEmitterOffsetX, local.y, local.z);
        AnchorNewLather(point, first);
        soap_->Play();
    }
}

bool FoamParticleEffectManager::frameStarted(const Ogre::FrameEvent&)
{
    if (!GetSceneManager())
        return true;
    // Every frame without the held button requests the stop of the looped sounds, which
    // PlayWashSound posts only while washSoundOn_ is set.
    if (!buttonHeld_)
    {
        PlayWashSound(0, kWashWater);
        return false;
    }
    if (showerMode_)
        UpdateBathProgress(false);
    else if (soapMode_)
        UpdateBathProgress(true);
    return false;
}

void FoamParticleEffectManager::UpdateBathProgress(bool soaping)
{
    soapCount_ = std::min(soapCount_, kSoapFrames);
    rinseCount_ = std::min(rinseCount_, kRinseFrames);
    // Soaping makes up 0.6 of the progress and rinsing 0.4. Example: full soaping and half the
    // rinse frames give 0.6 + 0.2 = 0.8. The counters are clamped first, so the progress stays
    // within 0 to 1.
    const float progress = soapCount_ * 0.6f / kSoapFrames + rinseCount_ * 0.4f / kRinseFrames;
    ParticleEffectManager* care = CareWidget();
    // The clean effect starts once soaping is full, more than 40 rinse frames have passed and
    // fewer than three emitters are left; it is requested again on every frame that meets these
    // conditions.
    if (care && soap_ && soap_->GetEmitCount() < kRinsedEmitters && soapCount_ >= kSoapFrames &&
        rinseCount_ > kRinseToFinish)
        care->PlayEffect(kCareClean);
    // The shaking effect is kept off below 0.6, a level that full soaping reaches on its own.
    if (care && progress < 0.6f)
        care->StopEffect(kCareShaking);
    // The progress above is computed before this frame is counted; rinsing counts only after more
    // than two soaping frames.
    if (soaping)
        ++soapCount_;
    else if (soapCount_ > kSoapBeforeRinse)
        ++rinseCount_;
}
