/*
 * Tracks the cursor over the render window as fractions of the window's size. It casts a camera
 * ray through that point and uses the hits to pick and move the bath tools. PickTool tries the
 * soap first and the shower head only when the soap is missed; a shower pick also starts the care
 * widget's bath effect, and ReleaseTool stops it. Nothing happens before Init, and the frame start
 * acts only while the listener is enabled and a tool is held. Two ray queries, one per tool, are
 * made by the scene manager given to Init and destroyed through it.
 */
#include "care/CursorPositionQuery.h"

#include "care/ParticleEffectManager.h"
#include "platform/desktop/IDesktopQuery.h"
#include "presentation/CPetWidgetManager.h"

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSceneQuery.h>
#include <OGRE/OgreStringConverter.h>

namespace
{
const char* const kSoap = "Soap";
const char* const kShowerHead = "Adjutage";
const char* const kPlane = "TransparentEntity";
} // namespace

CursorPositionQuery::CursorPositionQuery(CPetWidgetManager* widgets) : widgets_(widgets) {}

CursorPositionQuery::~CursorPositionQuery()
{
    // Without Init there are no queries to destroy, and queries can only go back to the scene
    // manager that made them.
    if (!sceneManager_)
        return;
    sceneManager_->destroyQuery(soapQuery_);
    sceneManager_->destroyQuery(showerQuery_);
}

void CursorPositionQuery::Init(HWND window, Ogre::SceneManager* sceneManager)
{
    // A second Init frees the queries of the previous scene manager before making new ones in the
    // new scene manager.
    if (sceneManager_)
    {
        sceneManager_->destroyQuery(soapQuery_);
        sceneManager_->destroyQuery(showerQuery_);
    }
    window_ = window;
    sceneManager_ = sceneManager;
    // Every query mask: the tools and the plane carry the default ones.
    soapQuery_ = sceneManager->createRayQuery(Ogre::Ray(), ~0u);
    showerQuery_ = sceneManager->createRayQuery(Ogre::Ray(), ~0u);
    fractionX_ = fractionY_ = 0.f;
    soapPoint_ = showerPoint_ = Ogre::Vector3::ZERO;
    speed_ = 0.f;
    CreateOverlay();
}

void CursorPositionQuery::UpdateCursorFraction()
{
    IDesktopQuery& desktop = IDesktopQuery::Current();
    desktop.CursorPosition(cursor_);
    desktop.WindowRect(window_, windowRect_);
    const long width = windowRect_.right - windowRect_.left;
    const long height = windowRect_.bottom - windowRect_.top;
    // A window without an area leaves the last fraction standing rather than dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    // Example: a window from x 100 to x 500 with the cursor at x 300 gives (300 - 100) / 400 =
    // 0.5; a cursor outside the window gives a fraction below 0 or above 1.
    fractionX_ = static_cast<float>(cursor_.x - windowRect_.left) / static_cast<float>(width);
    fractionY_ = static_cast<float>(cursor_.y - windowRect_.top) / static_cast<float>(height);
}

bool CursorPositionQuery::Query(Ogre::RaySceneQuery* query, Ogre::Ray& ray, const char* tool, Ogre::Vector3& point,
                                bool& planeFound)
{
    planeFound = false;
    if (!sceneManager_->hasCamera("PlayerCam"))
        return false;
    // The ray starts at the camera and passes through the cursor's point on the viewport; the
    // results come back sorted nearest first.
    ray = sceneManager_->getCamera("PlayerCam")->getCameraToViewportRay(fractionX_, fractionY_);
    query->setRay(ray);
    query->setSortByDistance(true);
    bool found = false;
    // Each matching hit within reach overwrites the one before it, so the farthest tool hit and
    // the farthest plane hit win. Only entities count; any other movable object on the ray is
    // skipped.
    for (const Ogre::RaySceneQueryResultEntry& result : query->execute())
    {
        if (result.distance >= kReach || !result.movable || result.movable->getMovableType() != "Entity")
            continue;
        if (result.movable->getName() == tool)
        {
            picked_ = result.movable;
            found = true;
        }
        else if (result.movable->getName() == kPlane)
        {
            point = ray.getPoint(result.distance);
            planeFound = true;
        }
    }
    // The results are dropped here so that each call works on a fresh set.
    query->clearResults();
    return found;
}

bool CursorPositionQuery::QuerySoap(bool& planeFound)
{
    Ogre::Vector3 point;
    const bool found = Query(soapQuery_, soapRay_, kSoap, point, planeFound);
    // The soap's point moves only when both the soap and the plane were hit on this ray.
    if (found && planeFound)
        soapPoint_ = point;
    return found;
}

bool CursorPositionQuery::QueryShower(bool& planeFound)
{
    Ogre::Vector3 point;
    const bool found = Query(showerQuery_, showerRay_, kShowerHead, point, planeFound);
    // The shower's point follows the plane even when the shower head itself was missed, so a held
    // shower keeps following the cursor.
    if (planeFound)
        showerPoint_ = point;
    return found;
}

void CursorPositionQuery::CareEffect(bool play, int kind) const
{
    // A null manager given to the constructor means the program-wide one; with no care widget
    // registered, the effect is left as it is.
    CPetWidgetManager& widgets = widgets_ ? *widgets_ : CPetWidgetManager::Instance();
    auto* care = dynamic_cast<ParticleEffectManager*>(widgets.FindWidget(ParticleEffectManager::kWidgetName));
    if (!care)
        return;
    if (play)
        care->PlayEffect(kind);
    else
        care->StopEffect(kind);
}

bool CursorPositionQuery::PickTool()
{
    // Before Init this reports a held tool without picking anything.
    if (!sceneManager_)
        return true;
    // picked_ is cleared first so that an object from an earlier query cannot pass the name check.
    picked_ = nullptr;
    UpdateCursorFraction();
    bool plane = false;
    if (QuerySoap(plane) && picked_ && picked_->getName() == kSoap)
    {
        soapPicked_ = true;
        toolName_ = kSoap;
        showerPicked_ = false;
        // The pick point is the base from which frameStarted measures the speed.
        lastFraction_ = Ogre::Vector2(fractionX_, fractionY_);
        return true;
    }
    // Reached when the soap was missed; the shower is then tried with picked_ cleared again.
    soapPicked_ = false;
    picked_ = nullptr;
    if (QueryShower(plane) && picked_ && picked_->getName() == kShowerHead)
    {
        showerPicked_ = true;
        toolName_ = kShowerHead;
        soapPicked_ = false;
        CareEffect(true, kCareBath);
        return true;
    }
    showerPicked_ = false;
    return false;
}

void CursorPositionQuery::ReleaseTool()
{
    soapPicked_ = false;
    showerPicked_ = false;
    // The released name is a single space, not an empty string.
    toolName_ = " ";
    CareEffect(false, kCareBath);
}

bool CursorPositionQuery::frameStarted(const Ogre::FrameEvent& event)
{
    if (!sceneManager_ || !enabled_ || !(soapPicked_ || showerPicked_))
        return true;
    UpdateCursorFraction();
    bool plane = false;
    if (showerPicked_)
    {
        QueryShower(plane);
        // Bath_Node takes the last plane point, which stays where it was while the cursor is off
        // the plane.
        if (sceneManager_->hasSceneNode("Bath_Node"))
            sceneManager_->getSceneNode("Bath_Node")->setPosition(showerPoint_);
        return true;
    }
    QuerySoap(plane);
    // Speed is in window fractions per second, measured from where the soap was picked, since
    // lastFraction_ is set only there. Example: a move from (0.5, 0.5) to (0.6, 0.5) with 0.02 s
    // since the last frame gives 0.1 / 0.02 = 5.
    const Ogre::Vector2 fraction(fractionX_, fractionY_);
    // A frame without time gives no speed rather than an infinite one.
    speed_ = event.timeSinceLastFrame > 0.f ? fraction.distance(lastFraction_) / event.timeSinceLastFrame : 0.f;
    return true;
}

bool CursorPositionQuery::frameEnded(const Ogre::FrameEvent&)
{
    // The debug text is refreshed once per frame end, and only after Init.
    if (sceneManager_)
        UpdateOverlay();
    return true;
}

void CursorPositionQuery::UpdateOverlay()
{
    // The text is kept for whoever wants to show it; there is no overlay element to write into.
    debugText_ = "Debug Information: " + Ogre::StringConverter::toString(0.75f) + "\nCursor Position: Position X - " +
                 Ogre::StringConverter::toString(fractionX_) + "  Position Y - " +
                 Ogre::StringConverter::toString(fractionY_);
}
