#pragma once
#include <OGRE/OgreFrameListener.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HLApplication;

/// The parts of the application that live in other subsystems (the pet's state machine, the frame listener,
/// the care-effect widgets, the physics scene, the network client). Each does nothing until its subsystem
/// provides it, so the application runs with a bare scene meanwhile.
class HLApplicationHooks
{
public:
    virtual ~HLApplicationHooks() = default;

    /// Creates the pet's state machine, initialises it with the pet and starts it (last step of the scene).
    virtual void CreateDog(HLApplication&) {}
    /// Terminates and deletes the pet's state machine when one exists.
    virtual void DestroyDog() {}
    /// The client's frame listener; without one the application paces its plain render loop itself.
    virtual std::unique_ptr<Ogre::FrameListener> CreateFrameListener(HLApplication&) { return nullptr; }
    /// Creates one care-effect widget and adds it to the widget manager.
    virtual void CreateCareWidget(HLApplication&, const std::string& /*widgetName*/) {}
    /// Hands the physics scene its engine links, initialises it and creates its frame listener.
    virtual void LinkPhysics(HLApplication&, Ogre::FrameListener* /*owner*/) {}
    /// Releases the physics scene's engine objects (bodies, walls, its frame listener) before the engine goes.
    virtual void UnlinkPhysics() {}
    /// Destroys everything of the client that holds scene or window objects (widgets, effects, the particle
    /// plug-in's objects) and the services lent to singletons, after the pet and the frame listener and
    /// before the scene manager, the engine root and the pet window.
    virtual void ReleaseScene(HLApplication&) {}
    /// Releases the network client's connection at teardown.
    virtual void Disconnect() {}
    /// The modeless dialogs (by class name) that the pet's first frame uses; the others are made after it.
    /// Without a list every dialog is made at set-up.
    virtual std::optional<std::vector<std::string>> FirstFrameDialogs() { return std::nullopt; }
};
