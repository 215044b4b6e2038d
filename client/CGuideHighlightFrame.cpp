/*
 * Draws a red outline from four screen-space rectangles and switches it on and off. Build makes
 * the material, the rectangles and one child node of the pack node per side, once only. Show only
 * touches nodes that exist, so it does nothing before Build. The destructor detaches the
 * rectangles from their nodes before the owning pointers destroy them.
 */
#include "client/CGuideHighlightFrame.h"

#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRectangle2D.h>
#include <OGRE/OgreRenderQueue.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTechnique.h>

namespace
{
// One side of the outline: the name of its child node and its rectangle's corners.
struct Side
{
    const char* node;
    float left, top, right, bottom; // render-window coordinates, -1 to 1, y upwards
};

// Together the outline of a rectangle from x -0.15 to 0.16 and y 0 to -0.30.
constexpr Side kSides[4] = {
    {"BackgroundNode", -0.15f, -0.29f, 0.15f, -0.30f},
    {"BackgroundNode2", -0.15f, 0.0f, 0.15f, -0.01f},
    {"BackgroundNode3", 0.15f, 0.0f, 0.16f, -0.30f},
    {"BackgroundNode4", -0.15f, 0.0f, -0.14f, -0.30f},
};
} // namespace

CGuideHighlightFrame::CGuideHighlightFrame(Ogre::SceneManager& scene, Ogre::SceneNode& packNode)
    : scene_(scene), packNode_(packNode)
{
}

CGuideHighlightFrame::~CGuideHighlightFrame()
{
    for (Ogre::SceneNode* node : nodes_)
        if (node)
            node->detachAllObjects();
}

void CGuideHighlightFrame::Build()
{
    // Only Build sets the nodes, so a filled first slot means the frame is built and a second call
    // returns here.
    if (nodes_[0] != nullptr)
        return;
    auto& materials = Ogre::MaterialManager::getSingleton();
    // An existing "Background" material is reused, and its first pass is recoloured below.
    Ogre::MaterialPtr material = materials.getByName("Background", "General");
    if (!material)
        material = materials.create("Background", "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setDiffuse(1.5f, 0.0f, 0.0f, 1.0f);
    pass->setSpecular(1.0f, 0.0f, 0.0f, 1.0f);
    pass->setAmbient(1.0f, 0.0f, 0.0f);
    // The rectangles carry no normals: the red must not depend on the scene's lights.
    pass->setSelfIllumination(1.0f, 0.0f, 0.0f);
    // Without the depth check the frame draws over the pet's own geometry instead of being hidden
    // by it.
    pass->setDepthCheckEnabled(false);
    for (int i = 0; i < 4; ++i)
    {
        rectangles_[i] = std::make_unique<Ogre::Rectangle2D>(false);
        // Each side is 0.01 thick; for example, the bottom side runs from y -0.29 to -0.30.
        rectangles_[i]->setCorners(kSides[i].left, kSides[i].top, kSides[i].right, kSides[i].bottom);
        rectangles_[i]->setMaterial(material);
        rectangles_[i]->setRenderQueueGroup(Ogre::RENDER_QUEUE_OVERLAY);
        // Screen-space: never culled by the camera.
        rectangles_[i]->setBoundingBox(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE));
        nodes_[i] = packNode_.createChildSceneNode(kSides[i].node);
        nodes_[i]->attachObject(rectangles_[i].get());
    }
    // Everything starts hidden until the guide asks for the frame.
    Show(false);
}

void CGuideHighlightFrame::Show(bool shown)
{
    // The visibility cascades, so anything attached under a side's node follows it.
    for (Ogre::SceneNode* node : nodes_)
        if (node)
            node->setVisible(shown, true);
}
