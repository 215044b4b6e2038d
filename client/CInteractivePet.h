#pragma once
#include "app/input/IInteractivePet.h"

class IDogWindow;
struct PrettyDog;

namespace Ogre
{
class Camera;
class Entity;
class SceneNode;
} // namespace Ogre

/// The pet's state machine as the interactive handler drives it: script events and the reload of the
/// behaviour scripts.
class CInteractivePet : public IInteractivePet
{
public:
    /// The dog and the scene objects outlive this object (the application destroys the dog last).
    CInteractivePet(PrettyDog& dog, Ogre::Entity* entity, Ogre::SceneNode* node, IDogWindow* window,
                    Ogre::Camera* camera)
        : dog_(dog), entity_(entity), node_(node), window_(window), camera_(camera)
    {
    }

    void CallScript(const std::string& function) override;
    void ReloadBehaviour() override;

private:
    PrettyDog& dog_;
    Ogre::Entity* entity_;
    Ogre::SceneNode* node_;
    IDogWindow* window_;
    Ogre::Camera* camera_;
};
