#pragma once
#include "platform/WinTypes.h"

#include <OGRE/OgreFrameListener.h>
#include <OGRE/OgreRay.h>
#include <OGRE/OgreVector.h>

#include <string>

namespace Ogre
{
class MovableObject;
class RaySceneQuery;
class SceneManager;
} // namespace Ogre
class CPetWidgetManager;

/// Picks the bath tools with the mouse and follows the cursor over the scene: a click on the soap picks
/// the soap, a click on the shower head picks the shower and starts the bath; while the shower is held it
/// follows the point under the cursor on the scene's transparent plane. Whoever registers it as a frame
/// listener also switches it on; until then its frame start does nothing.
class CursorPositionQuery : public Ogre::FrameListener
{
public:
    /// Results farther than this along the cursor ray are not looked at.
    static constexpr float kReach = 10.f;

    /// The widget manager that holds the care widget (null: the program-wide one).
    explicit CursorPositionQuery(CPetWidgetManager* widgets = nullptr);
    ~CursorPositionQuery() override;
    CursorPositionQuery(const CursorPositionQuery&) = delete;
    CursorPositionQuery& operator=(const CursorPositionQuery&) = delete;

    void Init(HWND window, Ogre::SceneManager* sceneManager);
    /// True when a tool is now held (or before Init).
    bool PickTool();
    /// Lets go of both tools and ends the bath.
    void ReleaseTool();
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool frameRenderingQueued(const Ogre::FrameEvent&) override { return true; }
    bool frameEnded(const Ogre::FrameEvent& event) override;

    const std::string& GetToolName() const { return toolName_; }
    bool IsSoapPicked() const { return soapPicked_; }
    bool IsShowerPicked() const { return showerPicked_; }
    Ogre::MovableObject* GetPickedObject() const { return picked_; }
    Ogre::Vector2 GetCursorFraction() const { return {fractionX_, fractionY_}; }
    const Ogre::Vector3& GetSoapPoint() const { return soapPoint_; }
    const Ogre::Vector3& GetShowerPoint() const { return showerPoint_; }
    float GetSpeed() const { return speed_; }
    /// The debug text of the last frame's end (no overlay element shows it).
    const std::string& GetDebugText() const { return debugText_; }

private:
    void CreateOverlay() {}
    void UpdateOverlay();
    void UpdateCursorFraction();
    /// Runs the tool's query along the cursor ray: the object named `tool` becomes the picked object and
    /// the transparent plane's hit goes to `point`. True when the tool was found.
    bool Query(Ogre::RaySceneQuery* query, Ogre::Ray& ray, const char* tool, Ogre::Vector3& point, bool& planeFound);
    bool QuerySoap(bool& planeFound);
    bool QueryShower(bool& planeFound);
    void CareEffect(bool play, int kind) const;

    CPetWidgetManager* widgets_;
    Ogre::SceneManager* sceneManager_ = nullptr;
    POINT cursor_{};
    RECT windowRect_{};
    HWND window_ = 0;
    float fractionX_ = 0.f;
    float fractionY_ = 0.f;
    Ogre::MovableObject* picked_ = nullptr;
    std::string toolName_;
    Ogre::RaySceneQuery* soapQuery_ = nullptr;
    Ogre::Ray soapRay_;
    Ogre::RaySceneQuery* showerQuery_ = nullptr;
    Ogre::Ray showerRay_;
    Ogre::Vector3 soapPoint_ = Ogre::Vector3::ZERO;
    Ogre::Vector3 showerPoint_ = Ogre::Vector3::ZERO;
    bool soapPicked_ = false;
    bool showerPicked_ = false;
    bool enabled_ = false;
    float speed_ = 0.f;
    Ogre::Vector2 lastFraction_ = Ogre::Vector2::ZERO;
    std::string debugText_;
};
