#pragma once
#include <array>
#include <memory>

namespace Ogre
{
class Rectangle2D;
class SceneManager;
class SceneNode;
} // namespace Ogre

/// The red frame the user guide draws around the pet: four thin screen-space rectangles, each on a child
/// node of the pet's pack node.
class CGuideHighlightFrame
{
public:
    CGuideHighlightFrame(Ogre::SceneManager& scene, Ogre::SceneNode& packNode);
    ~CGuideHighlightFrame();
    CGuideHighlightFrame(const CGuideHighlightFrame&) = delete;
    CGuideHighlightFrame& operator=(const CGuideHighlightFrame&) = delete;

    /// Creates the material, the rectangles and their nodes, all hidden. Once only.
    void Build();
    void Show(bool shown);

private:
    Ogre::SceneManager& scene_;
    Ogre::SceneNode& packNode_;
    std::array<std::unique_ptr<Ogre::Rectangle2D>, 4> rectangles_;
    std::array<Ogre::SceneNode*, 4> nodes_{};
};
