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

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubMesh.h>

#include <algorithm>
#include <cctype>

namespace
{
const char* const kWashSounds[] = {"Wash_water.wav", "Wash_power.wav", "Wash_bath.wav"};
/// A looping wash sound runs at most this long when nothing stops it.
constexpr float kWashLoopSeconds = 200.f;
constexpr int kStopAndRewind = 3;
/// Below this many emitters (the model and two strokes) the lather counts as rinsed off.
constexpr int kRinsedEmitters = 3;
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
    return dynamic_cast<ParticleEffectManager*>(Widgets().FindWidget(ParticleEffectManager::kWidgetName));
}

void FoamParticleEffectManager::ShowNode(const std::string& name, bool show) const
{
    if (GetSceneManager()->hasSceneNode(name))
        GetSceneManager()->getSceneNode(name)->setVisible(show);
}

void FoamParticleEffectManager::CreateSoapEffect()
{
    if (soap_)
        return;
    Ogre::SceneManager* scene = GetSceneManager();
    Ogre::SceneNode* holder = scene->getRootSceneNode()->createChildSceneNode("SoapP_Node");
    soap_ = std::make_unique<Quor::ParticleSoapEffect>(scene);
    soap_->Create();
    ScaleLatherToPet();
    soap_->setParentSceneNode(holder);
    holder->setVisible(false);
    Ogre::SceneNode* soapNode = scene->hasSceneNode("SoapNode")
                                    ? scene->getSceneNode("SoapNode")
                                    : scene->getRootSceneNode()->createChildSceneNode("SoapNode");
    if (!scene->hasEntity("Soap"))
        CareProps::AttachMesh(scene, soapNode, "Soap", "yuhua.mesh");
    soapNode->setScale(Ogre::Vector3(kSoapScale));
    soapNode->setPosition(Ogre::Vector3::ZERO);
    soapNode->setVisible(false);
    ResetBath();
}

void FoamParticleEffectManager::ResetBath()
{
    soapCount_ = 0;
    rinseCount_ = 0;
    if (soap_)
        soap_->Init();
}

void FoamParticleEffectManager::OnBathCommand(char command)
{
    switch (std::tolower(static_cast<unsigned char>(command)))
    {
    case 'a':
        PutAwayTools();
        soapMode_ = true;
        showerMode_ = false;
        ShowNode("SoapNode", true);
        if (foamAdded_ && soap_)
            soap_->Play();
        break;
    case 'b':
        if (soap_)
            soap_->Stop();
        PutAwayTools();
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
            soap_->reload();
            ScaleLatherToPet();
            soap_->mFlySoap->reload();
        }
        break;
    default:
        break;
    }
}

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
    if (links_.callScript)
    {
        links_.callScript(name);
        return;
    }
    if (PrettyDog* dog = PrettyDogHolder::Instance().GetDog())
        dog->CallScript(name);
}

void FoamParticleEffectManager::ScaleLatherToPet()
{
    Ogre::SceneManager* scene = GetSceneManager();
    Ogre::ParticleSystem* lather = soap_ ? soap_->getParticleSystem() : nullptr;
    if (!lather || !scene->hasSceneNode("DogNode"))
        return;
    // The lather hangs at the scene's origin, outside the pet's node, so it does not grow with the pet by
    // itself: its particles and their spread take the pet's scale here.
    const float scale = scene->getSceneNode("DogNode")->_getDerivedScale().x;
    lather->setDefaultDimensions(lather->getDefaultWidth() * scale, lather->getDefaultHeight() * scale);
    if (lather->getNumEmitters() > 0)
    {
        Ogre::ParticleEmitter* model = lather->getEmitter(0);
        model->setParticleVelocity(model->getMinParticleVelocity() * scale, model->getMaxParticleVelocity() * scale);
    }
}

bool FoamParticleEffectManager::HitDogAtCursor(HWND window, Ogre::Vector3& point, bool aroundThePet)
{
    if (links_.hitDog)
        return links_.hitDog(window, point);
    // The pet's surface under the cursor: its bounding box would put the lather in the air around it.
    float fx = 0.f, fy = 0.f;
    Ogre::Camera* camera = GetCamera();
    if (!camera || !GetCursorFraction(window, fx, fy))
        return false;
    const Ogre::Ray ray = camera->getCameraToViewportRay(fx, fy);
    Ogre::Vector3 surface;
    if (!RaycastDogMesh(ray.getOrigin(), ray.getDirection(), surface))
    {
        ParticleEffectManager* care = aroundThePet ? CareWidget() : nullptr;
        return care && care->HitDogAtCursor(window, point);
    }
    const Ogre::SceneManager* scene = GetSceneManager();
    const float scale = scene->hasSceneNode("DogNode") ? scene->getSceneNode("DogNode")->_getDerivedScale().x : 1.f;
    point = surface - ray.getDirection().normalisedCopy() * (kLatherLift * scale);
    return true;
}

bool FoamParticleEffectManager::GetCursorFraction(HWND window, float& x, float& y) const
{
    if (links_.cursorFraction)
        return links_.cursorFraction(window, x, y);
    const ParticleEffectManager* care = CareWidget();
    return care && care->GetCursorFraction(window, x, y);
}

void FoamParticleEffectManager::ExtractMeshTriangles(const Ogre::Entity& entity, std::vector<Ogre::Vector3>& vertices,
                                                     std::vector<std::uint32_t>& indices)
{
    const Ogre::MeshPtr& mesh = entity.getMesh();
    const Ogre::Node* node = entity.getParentNode();
    const Ogre::Vector3 scale = node ? node->getScale() : Ogre::Vector3::UNIT_SCALE;
    const Ogre::Quaternion orientation = node ? node->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
    const Ogre::Vector3 position = node ? node->_getDerivedPosition() : Ogre::Vector3::ZERO;
    const auto addVertices = [&](const Ogre::VertexData* data)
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
            vertices.push_back(orientation * (Ogre::Vector3(p[0], p[1], p[2]) * scale) + position);
        }
    };
    // The shared vertices come first and are counted once; a submesh with its own follows them.
    const size_t sharedStart = vertices.size();
    addVertices(mesh->sharedVertexData);
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
    {
        const size_t offset = sub->useSharedVertices ? sharedStart : vertices.size();
        if (!sub->useSharedVertices)
            addVertices(sub->vertexData);
        const Ogre::IndexData* data = sub->indexData;
        if (!data || !data->indexBuffer || sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
            continue;
        const Ogre::HardwareIndexBufferSharedPtr& buffer = data->indexBuffer;
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        for (size_t i = 0; i < data->indexCount; ++i)
        {
            const size_t at = data->indexStart + i;
            const std::uint32_t index = wide ? static_cast<const std::uint32_t*>(lock.pData)[at]
                                             : static_cast<const std::uint16_t*>(lock.pData)[at];
            indices.push_back(static_cast<std::uint32_t>(offset + index));
        }
    }
}

bool FoamParticleEffectManager::RaycastDogMesh(const Ogre::Vector3& origin, const Ogre::Vector3& direction,
                                               Ogre::Vector3& point) const
{
    Ogre::SceneManager* scene = GetSceneManager();
    if (!scene || !scene->hasEntity("DogMesh"))
        return false;
    std::vector<Ogre::Vector3> vertices;
    std::vector<std::uint32_t> indices;
    ExtractMeshTriangles(*scene->getEntity("DogMesh"), vertices, indices);
    const Ogre::Ray ray(origin, direction);
    bool hit = false;
    Ogre::Real nearest = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        // Only the front of a triangle counts: the ray sees the pet's surface, not its inside.
        const std::pair<bool, Ogre::Real> meets = Ogre::Math::intersects(
            ray, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], true, false);
        if (meets.first && (!hit || meets.second < nearest))
        {
            nearest = meets.second;
            hit = true;
        }
    }
    if (hit)
        point = ray.getPoint(nearest);
    return hit;
}

bool FoamParticleEffectManager::OnMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing to wash with before the first bath handed over its shower.
    if (!shower_)
        return false;
    switch (message)
    {
    case WM_MOUSEMOVE:
        if (wParam == MK_LBUTTON && buttonHeld_)
            Rub(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (wParam != MK_LBUTTON)
            buttonHeld_ = false;
        return true;
    case WM_LBUTTONDOWN:
        buttonHeld_ = true;
        return true;
    case WM_LBUTTONUP:
        PlayWashSound(0, kWashWater);
        washSoundOn_ = false;
        if (showerMode_)
            shower_->Stop();
        buttonHeld_ = false;
        return false;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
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
    if (!washSoundOn_ && (showerMode_ || soapMode_))
    {
        PlayWashSound(1, showerMode_ ? kWashWater : kWashBath);
        washSoundOn_ = true;
    }
    const char* toolNode = showerMode_ ? "Bath_Node" : soapMode_ ? "SoapNode" : nullptr;
    Ogre::Vector3 point;
    if (!toolNode || !GetSceneManager()->hasSceneNode(toolNode) || !HitDogAtCursor(window, point, showerMode_))
        return;
    GetSceneManager()->getSceneNode(toolNode)->setPosition(point.x + kToolOffsetX, point.y, point.z);
    if (!soap_)
        return;
    if (showerMode_)
    {
        soap_->RemoveEmiter(point.x, point.y, point.z);
        SelectTool(kCareBath);
    }
    else
    {
        foamAdded_ = true;
        // The effect sets its emitters beside the point it is given; handed the point that far the other
        // way, the lather stands where the pet was rubbed.
        soap_->AddEmiter(point.x + Quor::ParticleSoapEffect::kEmitterOffsetX, point.y, point.z);
        soap_->Play();
    }
}

bool FoamParticleEffectManager::frameStarted(const Ogre::FrameEvent&)
{
    if (!GetSceneManager())
        return true;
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
    const float progress = soapCount_ * 0.6f / kSoapFrames + rinseCount_ * 0.4f / kRinseFrames;
    ParticleEffectManager* care = CareWidget();
    if (care && soap_ && soap_->GetEmitCount() < kRinsedEmitters && soapCount_ >= kSoapFrames &&
        rinseCount_ > kRinseToFinish)
        care->PlayEffect(kCareClean);
    if (care && progress < 0.6f)
        care->StopEffect(kCareShaking);
    if (soaping)
        ++soapCount_;
    else if (soapCount_ > kSoapBeforeRinse)
        ++rinseCount_;
}
