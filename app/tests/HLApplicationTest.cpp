#include "app/window/HLApplication.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/tests/HLApplicationFixture.h"
#include "app/window/CPetFramePresenter.h"
#include "app/window/CPetRenderTarget.h"
#include "content/HuskyScale.h"
#include "particlefx/QuorParticleValueCheck.h"
#include "platform/PetWindowNames.h"
#include "presentation/CAnimationBlenderWithEffects.h"
#include "testsupport/BuildOutputs.h"
#include "testsupport/Wait.h"
#include "testsupport/XWindowTree.h"

#include <OGRE/OgreBone.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgrePixelFormat.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreViewport.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/glx.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{
using hltest::HLApplicationFixture;

class HLApplicationTest : public HLApplicationFixture
{
protected:
    std::unique_ptr<HLApplication> MakeApp()
    {
        return std::make_unique<HLApplication>(std::make_unique<hltest::RecordingHooks>(journal_));
    }
};

struct NodeRow
{
    const char* name;
    const char* parent;
    Ogre::Vector3 position;
    Ogre::Vector3 scale;
    bool inheritScale;
    const char* entity; // attached entity, or null
    const char* mesh;
    bool entityVisible;
};

const NodeRow kNodeTable[] = {
    {"DogPackNode", nullptr, {0, 0, 0}, {1, 1, 1}, false, nullptr, nullptr, false},
    {"DogLookatNode", "DogPackNode", {0, 0, 0}, {1, 1, 1}, true, nullptr, nullptr, false},
    {"DogNode",
     "DogPackNode",
     {0, -0.9f, 0.6f},
     Ogre::Vector3(kHuskySceneScale),
     true,
     "DogMesh",
     "dog_hsq.mesh",
     true},
    {"ShadowNode", "DogNode", {0, -0.02f, -0.3f}, {0.135f, 1, 0.135f}, true, "ShadowMesh", "Shadow.mesh", true},
    {"BowlNode", "DogNode", {0, 0, -1.11f}, {0.018f, 0.018f, 0.018f}, true, "BowlMesh", "goupen.mesh", false},
};

TEST_F(HLApplicationTest, SetsUpTheSceneCameraAndNeighbours)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    Ogre::SceneManager* scene = app->GetSceneManager();
    EXPECT_EQ(scene->getName(), "Tumblekin_SceneMgr");
    EXPECT_EQ(scene->getAmbientLight(), Ogre::ColourValue::White);

    for (const NodeRow& row : kNodeTable)
    {
        SCOPED_TRACE(row.name);
        Ogre::SceneNode* node = scene->getSceneNode(row.name);
        Ogre::SceneNode* parent = row.parent ? scene->getSceneNode(row.parent) : scene->getRootSceneNode();
        EXPECT_EQ(node->getParent(), parent);
        EXPECT_TRUE(node->getPosition().positionEquals(row.position, 1e-5f));
        EXPECT_TRUE(node->getScale().positionEquals(row.scale, 1e-5f));
        EXPECT_EQ(node->getInheritScale(), row.inheritScale);
        EXPECT_EQ(node->getOrientation(), Ogre::Quaternion::IDENTITY);
        if (!row.entity)
            continue;
        Ogre::Entity* entity = scene->getEntity(row.entity);
        EXPECT_EQ(entity->getParentSceneNode(), node);
        EXPECT_EQ(entity->getMesh()->getName(), row.mesh);
        EXPECT_EQ(entity->getVisible(), row.entityVisible);
    }
    // Hiding the bowl leaves whatever hangs below it alone.
    EXPECT_EQ(app->GetDogNode(), scene->getSceneNode("DogNode"));
    EXPECT_EQ(app->GetPackNode(), scene->getSceneNode("DogPackNode"));
    EXPECT_EQ(app->GetDogEntity(), scene->getEntity("DogMesh"));
    EXPECT_EQ(CAnimationBlenderWithEffects::Instance().GetEntity(), app->GetDogEntity());
    EXPECT_EQ(CAnimationBlenderWithEffects::Instance().GetAnimationName(), "c_Stand");

    Ogre::Camera* camera = app->GetCamera();
    EXPECT_EQ(camera->getName(), "PlayerCam");
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 0.1f);
    EXPECT_TRUE(camera->getDerivedPosition().positionEquals(Ogre::Vector3(5, 0.5f, 0), 1e-5f));
    const Ogre::Vector3 towardPet = (Ogre::Vector3::ZERO - camera->getDerivedPosition()).normalisedCopy();
    EXPECT_GT(camera->getDerivedDirection().dotProduct(towardPet), 0.9999f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 640.f / 480.f);

    Ogre::Viewport* viewport = app->GetPetTarget()->GetViewport();
    EXPECT_EQ(viewport->getBackgroundColour(), Ogre::ColourValue(0, 0, 0, 0));
    EXPECT_EQ(viewport->getCamera(), camera);
    EXPECT_EQ(app->GetPetTarget()->GetRenderTexture()->suggestPixelFormat(), Ogre::PF_A8R8G8B8);

    EXPECT_EQ(*journal_, (std::vector<std::string>{"CreateDog", "widget ParticleEffectManager",
                                                   "widget FoamParticleEffectManager", "LinkPhysics"}));
    app.reset();
    // The client's scene objects go while the engine is still up; the network link last.
    ASSERT_GE(journal_->size(), 3u);
    EXPECT_EQ(journal_->back(), "Disconnect");
    EXPECT_EQ((*journal_)[journal_->size() - 2], "ReleaseScene (engine up)");
    EXPECT_EQ((*journal_)[journal_->size() - 3], "DestroyDog");
}

/// Where the middle of the pet shows in a frame of that size.
QPoint PetCentre(HLApplication& app, QSize size)
{
    Ogre::Camera* camera = app.GetCamera();
    const Ogre::Vector3 centre = app.GetDogEntity()->getWorldBoundingBox(true).getCenter();
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * centre);
    return QPoint(static_cast<int>((ndc.x + 1.f) / 2.f * size.width()),
                  static_cast<int>((1.f - ndc.y) / 2.f * size.height()));
}

TEST_F(HLApplicationTest, RendersThePetOpaqueOnATransparentBackground)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    app->GetRoot()->renderOneFrame();
    QImage frame;
    app->GetPetTarget()->ReadBack(frame);
    ASSERT_EQ(frame.size(), QSize(640, 480));
    for (QPoint corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479)})
        EXPECT_EQ(qAlpha(frame.pixel(corner)), 0) << corner.x() << "," << corner.y();
    const QPoint pet = PetCentre(*app, frame.size());
    EXPECT_EQ(qAlpha(frame.pixel(pet)), 255);
    // Premultiplied: no colour channel above its alpha anywhere.
    for (int y = 0; y < frame.height(); y += 7)
        for (int x = 0; x < frame.width(); x += 7)
        {
            const QRgb p = frame.pixel(x, y);
            ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
        }

    app->GetPresenter()->PresentFrame();
    const QRegion opaque = app->GetPetWindow()->OpaqueRegion();
    EXPECT_TRUE(opaque.contains(pet));
    EXPECT_FALSE(opaque.contains(QPoint(0, 0)));

    app->GetPetTarget()->Resize(240, 180);
    EXPECT_FLOAT_EQ(app->GetCamera()->getAspectRatio(), 240.f / 180.f);
    app->GetRoot()->renderOneFrame();
    app->GetPetTarget()->ReadBack(frame);
    EXPECT_EQ(frame.size(), QSize(240, 180));
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(frame.pixel(PetCentre(*app, frame.size()))), 255);
}

// A frame drawn and read back only where the scene projects holds every pixel a whole frame would: the
// same pixels as the engine's own copy of a whole frame, clamped; the window shows exactly that; and a pet
// that moves is drawn whole at its new place with nothing left at the old one.
TEST_F(HLApplicationTest, PartialFramesMissNoPixelOfThePet)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    target.SetSkipStillFrames(false); // every frame drawn: these look at how each is drawn
    target.SetPartialFrames(false);
    app->GetRoot()->renderOneFrame();
    QImage engine(640, 480, QImage::Format_ARGB32_Premultiplied);
    Ogre::PixelBox box(640, 480, 1, Ogre::PF_A8R8G8B8, engine.bits());
    target.GetRenderTexture()->copyContentsToMemory(box, box);
    QImage whole;
    target.ReadBack(whole);

    target.SetPartialFrames(true);
    app->GetRoot()->renderOneFrame();
    const QRect area = target.RenderedArea();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_LT(area.width() * area.height(), 640 * 480 / 2) << "the pet covers a small part of its window";
    int visible = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const QRgb e = engine.pixel(x, y);
            const QRgb o = whole.pixel(x, y);
            if (qAlpha(e) == 0)
            {
                ASSERT_EQ(o, 0u) << x << "," << y;
                continue;
            }
            ++visible;
            ASSERT_TRUE(area.contains(x, y)) << x << "," << y;
            ASSERT_EQ(qAlpha(o), qAlpha(e)) << x << "," << y;
            ASSERT_EQ(qRed(o), std::min(qRed(e), qAlpha(e))) << x << "," << y;
        }
    EXPECT_GT(visible, 1000);
    const QImage& shown = app->GetPetWindow()->Frame();
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_EQ(shown, whole);

    const QRect before = app->GetPetWindow()->FrameBox();
    app->GetPackNode()->translate(0.f, 0.f, 0.4f);
    app->GetRoot()->renderOneFrame();
    const QRect after = app->GetPetWindow()->FrameBox();
    EXPECT_NE(after, before);
    target.SetPartialFrames(false);
    app->GetRoot()->renderOneFrame();
    QImage moved;
    target.ReadBack(moved);
    EXPECT_EQ(app->GetPetWindow()->Frame(), moved) << "partial and whole frames of the moved pet differ";
    EXPECT_EQ(app->GetPetWindow()->FrameBox(), after);
}

// An object whose bounds are too small shows at the edge of the drawn part: the following frames are drawn
// whole, so the pet is cut for one frame at most.
TEST_F(HLApplicationTest, PetOutgrowingItsBoundsIsDrawnWholeNextFrame)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    target.SetSkipStillFrames(false); // every frame drawn: these look at how each is drawn
    target.SetPartialFrames(false);
    app->GetRoot()->renderOneFrame();
    QImage whole;
    target.ReadBack(whole);

    // A tenth of the real bounds, around the mesh's centre.
    Ogre::MeshPtr mesh = app->GetDogEntity()->getMesh();
    const Ogre::AxisAlignedBox real = mesh->getBounds();
    const Ogre::Vector3 centre = real.getCenter();
    const Ogre::Vector3 half = real.getHalfSize() * 0.1f;
    mesh->_setBounds(Ogre::AxisAlignedBox(centre - half, centre + half), false);
    app->GetDogEntity()->getParentSceneNode()->needUpdate();
    target.SetPartialFrames(true);
    app->GetRoot()->renderOneFrame();
    EXPECT_NE(app->GetPetWindow()->Frame(), whole) << "the first frame is cut to the wrong bounds";
    app->GetRoot()->renderOneFrame();
    EXPECT_EQ(target.RenderedArea(), QRect(0, 0, 640, 480));
    EXPECT_EQ(app->GetPetWindow()->Frame(), whole);
    mesh->_setBounds(real, false);
}

// After the first frame the drawn part follows the pet: a still pet is drawn around its last box only; a pose
// that carries it past that box (its bounds unchanged) is drawn again over the projected bounds in the same
// frame, so the window shows exactly what a whole frame holds.
TEST_F(HLApplicationTest, DrawnPartFollowsThePetAndIsRedrawnWhenThePetLeavesIt)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    target.SetSkipStillFrames(false); // every frame drawn: these look at how each is drawn
    CPetWindow& window = *app->GetPetWindow();
    // Bounds that hold every pose, as the real husky's do: twice the size of the test mesh's one pose.
    Ogre::MeshPtr mesh = app->GetDogEntity()->getMesh();
    const Ogre::AxisAlignedBox real = mesh->getBounds();
    mesh->_setBounds(
        Ogre::AxisAlignedBox(real.getMinimum() - real.getHalfSize(), real.getMaximum() + real.getHalfSize()), false);
    app->GetDogEntity()->getParentSceneNode()->needUpdate();
    app->GetRoot()->renderOneFrame();
    const QRect projected = target.VisibleBounds();
    EXPECT_EQ(target.RenderedArea(), projected) << "the first frame has no box to follow";
    EXPECT_FALSE(target.LastFrameFollowed());

    const int margin = CPetRenderTarget::kFollowMargin;
    const QRect firstBox = window.FrameBox();
    app->GetRoot()->renderOneFrame();
    EXPECT_TRUE(target.LastFrameFollowed());
    EXPECT_EQ(target.RenderedArea(), firstBox.adjusted(-margin, -margin, margin, margin) & projected);
    EXPECT_LT(target.RenderedArea().width() * target.RenderedArea().height(),
              projected.width() * projected.height() * 2 / 3);
    EXPECT_EQ(window.FrameBox(), firstBox);

    // The skeleton moves the pet; the entity's bounds (every pose's) stay where they were.
    const Ogre::Vector3 shift = real.getSize() * Ogre::Vector3(0.25f, 0.f, 0.f);
    for (Ogre::Bone* root : app->GetDogEntity()->getSkeleton()->getRootBones())
    {
        root->setManuallyControlled(true);
        root->translate(shift, Ogre::Node::TS_PARENT);
    }
    const int reads = target.ReadCount();
    app->GetRoot()->renderOneFrame();
    const QRect movedBox = window.FrameBox();
    ASSERT_FALSE(firstBox.adjusted(-margin, -margin, margin, margin).contains(movedBox))
        << "the pose should carry the pet past its grown box";
    EXPECT_EQ(target.VisibleBounds(), projected);
    EXPECT_EQ(target.ReadCount(), reads + 2) << "the frame is drawn and read again at once";
    EXPECT_EQ(target.RenderedArea(), projected);
    const QImage shown = window.Frame().copy();

    target.SetPartialFrames(false);
    app->GetRoot()->renderOneFrame();
    QImage whole;
    target.ReadBack(whole);
    EXPECT_EQ(shown, whole) << "the moved pet was cut";
    EXPECT_EQ(window.FrameBox(), movedBox);
    mesh->_setBounds(real, false);
}

// While the pet is hidden, frames cost no read-back and no paint: the window is cleared once and stays so.
TEST_F(HLApplicationTest, HiddenPetCostsNoReadBack)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    app->GetRoot()->renderOneFrame();
    CPetWindow& window = *app->GetPetWindow();
    ASSERT_FALSE(window.FrameBox().isEmpty());

    app->GetPackNode()->setVisible(false, true);
    app->GetRoot()->renderOneFrame(); // clears the pet from the window
    EXPECT_TRUE(window.FrameBox().isEmpty());
    EXPECT_TRUE(window.OpaqueRegion().isEmpty());
    const int reads = app->GetPetTarget()->ReadCount();
    const int paints = window.PaintCount();
    const int shapes = window.ShapeCount();
    for (int i = 0; i < 3; ++i)
        app->GetRoot()->renderOneFrame();
    EXPECT_EQ(app->GetPetTarget()->ReadCount(), reads);
    EXPECT_EQ(window.PaintCount(), paints);
    EXPECT_EQ(window.ShapeCount(), shapes);

    // A hidden window reads nothing either, even with the pet in the scene.
    app->GetPackNode()->setVisible(true, true);
    window.hide();
    app->GetRoot()->renderOneFrame();
    EXPECT_EQ(app->GetPetTarget()->ReadCount(), reads);
    window.show();
    app->GetRoot()->renderOneFrame();
    EXPECT_GT(app->GetPetTarget()->ReadCount(), reads);
    EXPECT_TRUE(window.OpaqueRegion().contains(PetCentre(*app, QSize(640, 480))));
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(HLApplicationTest, PetWindowHasItsClassTitleSizeAndStaysOnTop)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    const hltest::XWindowTree tree;
    ASSERT_NE(tree.XDisplay(), nullptr);
    const Window window = static_cast<Window>(app->GetPetWindow()->winId());

    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&] { return Has(tree.AtomNames(window, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"); }, 5000))
        << "no window manager put the pet window above the others";
    // Neither a taskbar button nor a place in the task switcher: the pet is no application window.
    const std::vector<std::string> skip = tree.AtomNames(window, "_NET_WM_STATE");
    EXPECT_TRUE(Has(skip, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(Has(skip, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_EQ(tree.Class(window), hl::PetWindow::kClassName);
    EXPECT_EQ(tree.Instance(window), hl::PetWindow::kClassName);
    EXPECT_EQ(tree.Title(window), "翻滚仔");

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(tree.XDisplay(), window, &attributes));
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_EQ(attributes.depth, 32); // a visual with alpha: per-pixel transparency
    // No taskbar entry: a utility window that pagers and taskbars leave out.
    const auto types = tree.AtomNames(window, "_NET_WM_WINDOW_TYPE");
    const auto states = tree.AtomNames(window, "_NET_WM_STATE");
    EXPECT_TRUE(Has(types, "_NET_WM_WINDOW_TYPE_UTILITY") || Has(states, "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST_F(HLApplicationTest, GoRendersUntilThePetWindowIsClosed)
{
    auto app = MakeApp();
    HLApplication* raw = app.get();
    int frames = 0;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout,
                     [&]
                     {
                         if (raw->GetPetWindow() && ++frames == 10)
                             raw->GetPetWindow()->close(); // reaches the window procedure as WM_CLOSE
                     });
    closer.start();
    EXPECT_TRUE(app->go());
    EXPECT_GE(frames, 10);
    EXPECT_TRUE(app->IsQuitRequested());
    EXPECT_TRUE(app->GetPetWindow()->OpaqueRegion().contains(PetCentre(*app, QSize(640, 480))));
}

// A toolkit window that draws with GL (the web pages did) leaves its own context current and takes it to be
// current still. The pet's frames are drawn and read back in the engine's context all the same, and the
// toolkit's is let go, so that the toolkit makes it current again before it draws rather than drawing into the
// engine's.
TEST_F(HLApplicationTest, PetFramesKeepTheEngineContextWhenTheToolkitLeftItsOwnCurrent)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    const GLXContext engine = glXGetCurrentContext();
    ASSERT_NE(engine, nullptr);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext toolkit;
    ASSERT_TRUE(toolkit.create());
    const auto drawPage = [&]
    {
        ASSERT_TRUE(toolkit.makeCurrent(&surface));
        toolkit.functions()->glClearColor(0.99f, 0.95f, 0.84f, 1.f);
        toolkit.functions()->glClear(GL_COLOR_BUFFER_BIT);
    };

    // Between frames, while the toolkit handles its events.
    drawPage();
    app->GetPresenter()->PresentFrame();
    EXPECT_EQ(glXGetCurrentContext(), engine);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // In the middle of a frame, before the pet is drawn (a window that comes up in a message handler).
    drawPage();
    app->GetRoot()->renderOneFrame();
    QImage frame;
    app->GetPetTarget()->ReadBack(frame);
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(frame.pixel(PetCentre(*app, frame.size()))), 255);
    EXPECT_EQ(glXGetCurrentContext(), engine);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

// The web pages' engine holds GL entry points from the library the GL render system brought in and uses them
// until the toolkit ends: the engine's shutdown must leave that library mapped.
TEST_F(HLApplicationTest, GlLibraryStaysLoadedAfterTheEngineShutsDown)
{
    const auto loaded = []
    {
        void* handle = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            dlclose(handle); // only looked at: the reference the look took goes again
        return handle != nullptr;
    };
    {
        auto app = MakeApp();
        ASSERT_TRUE(app->setup());
        ASSERT_TRUE(loaded()) << "the GL render system brings libGL in";
    }
    EXPECT_TRUE(loaded());
}

TEST_F(HLApplicationTest, FailedConfigureEndsCleanly)
{
    WritePlugins({"Codec_STBI"}); // no render system at all
    {
        auto app = MakeApp();
        EXPECT_FALSE(app->go());
        EXPECT_EQ(app->GetPetWindow(), nullptr);
    }
    WritePlugins({"RenderSystem_GL", "Codec_STBI"});
    EXPECT_EQ(*journal_, (std::vector<std::string>{"Disconnect"})); // nothing else was set up
}

TEST_F(HLApplicationTest, HalfDoneSetupTearsDownWhatWasBuilt)
{
    std::filesystem::rename(root_ / "Content" / "goupen.mesh", root_ / "Content" / "goupen.away");
    {
        auto app = MakeApp();
        EXPECT_THROW(app->setup(), Ogre::Exception);
        EXPECT_NE(app->GetDogEntity(), nullptr);
    }
    std::filesystem::rename(root_ / "Content" / "goupen.away", root_ / "Content" / "goupen.mesh");
    EXPECT_EQ(*journal_, (std::vector<std::string>{"ReleaseScene (engine up)", "Disconnect"}));
}

/// The generated install root's Binaries, as a temporary copy whose configuration names only the plug-ins that
/// are built and the content by absolute path; empty when no content was generated.
std::filesystem::path InstalledBinaries(const std::filesystem::path& scratch)
{
    const char* dist = std::getenv("HL_DIST_DIR");
    if (!dist || !std::filesystem::exists(std::filesystem::path(dist) / "Content" / "model" / "dog_hsq.mesh"))
        return {};
    const std::filesystem::path bin = std::filesystem::path(dist) / "Binaries";
    std::filesystem::create_directories(scratch);
    std::ifstream plugins(bin / "plugins.cfg");
    std::ofstream keptPlugins(scratch / "plugins.cfg");
    std::string folder, line;
    bool pluginMissing = false;
    while (std::getline(plugins, line))
    {
        if (line.rfind("PluginFolder=", 0) == 0)
        {
            // The engine takes a relative plug-in folder from the file's own folder: the copy names it whole.
            folder = (bin / line.substr(13)).lexically_normal().string();
            line = "PluginFolder=" + folder;
        }
        const std::string name = line.rfind("Plugin=", 0) == 0 ? line.substr(7) : std::string();
        if (!name.empty() && !std::filesystem::exists(std::filesystem::path(folder) / name) &&
            !std::filesystem::exists(std::filesystem::path(folder) / (name + ".so")))
        {
            pluginMissing = true; // a plug-in another part of the build has not produced yet
            continue;
        }
        keptPlugins << line << "\n";
    }
    std::ifstream resources(bin / "resources.cfg");
    std::ofstream absoluteResources(scratch / "resources.cfg");
    while (std::getline(resources, line))
    {
        if (pluginMissing && line.find("particle") != std::string::npos)
            continue; // particle templates need the particle plug-in's emitters
        if (const auto at = line.find("../"); at != std::string::npos)
            line = line.substr(0, at) + (bin / line.substr(at)).lexically_normal().string();
        absoluteResources << line << "\n";
    }
    std::ofstream(scratch / "ogre.cfg");
    return scratch;
}

TEST_F(HLApplicationTest, StartsWithTheInstalledContent)
{
    const std::filesystem::path binaries = InstalledBinaries(root_ / "InstalledBinaries");
    if (binaries.empty())
        HL_SKIP_UNBUILT() << "no generated content in HL_DIST_DIR";
    std::filesystem::current_path(binaries);
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    app->GetRoot()->renderOneFrame();
    QImage frame;
    app->GetPetTarget()->ReadBack(frame);
    for (QPoint corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479)})
        EXPECT_EQ(qAlpha(frame.pixel(corner)), 0);
    int opaque = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            opaque += qAlpha(frame.pixel(x, y)) == 255;
    EXPECT_GT(opaque, 1000) << "the husky should cover a good part of the window";
}
// The content's scripts are compiled behind the particle guard from the first resource group on: one bad value of an
// update would otherwise end every start. A quota past the client's bound shows it without ending the test.
TEST_F(HLApplicationTest, TheContentsParticleScriptsAreGuardedFromTheFirstLoad)
{
    const std::filesystem::path script = root_ / "Content" / "zz_guarded.particle";
    std::ofstream(script) << "particle_system Guarded\n{\n\tquota 2000000\n}\n";
    auto app = MakeApp();
    const bool setUp = app->setup();
    std::filesystem::remove(script);
    ASSERT_TRUE(setUp);
    const Ogre::ParticleSystem* guarded = Ogre::ParticleSystemManager::getSingleton().getTemplate("Guarded");
    ASSERT_NE(guarded, nullptr);
    EXPECT_LE(guarded->getParticleQuota(), Quor::QuorParticleValueCheck::kMaxQuota);
}

// A script the engine's parser refuses costs that script, not the start: the client puts its loader in the
// compiler's place before the resource groups read the content.
TEST_F(HLApplicationTest, AContentScriptTheParserRefusesLeavesTheStartGoing)
{
    const std::filesystem::path script = root_ / "Content" / "zz_cut.material";
    std::ofstream(script) << "material Cut\n{\n}\nimport Other";
    auto app = MakeApp();
    const bool setUp = app->setup();
    std::filesystem::remove(script);
    EXPECT_TRUE(setUp);
}

// An object that writes neither colour nor depth (the physics world's walls) changes no pixel: it is left
// out of the frame and of its bounds even where it reaches behind the camera, and it is shown again after.
TEST_F(HLApplicationTest, ObjectThatDrawsNothingCostsNoWholeFrames)
{
    auto app = MakeApp();
    ASSERT_TRUE(app->setup());
    CPetRenderTarget& target = *app->GetPetTarget();
    app->GetRoot()->renderOneFrame();
    const QRect petOnly = target.RenderedArea();
    QImage petFrame;
    target.ReadBack(petFrame);
    ASSERT_NE(petOnly, QRect(0, 0, 640, 480));

    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(
        "WritesNothing", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    material->getTechnique(0)->getPass(0)->setColourWriteEnabled(false);
    material->getTechnique(0)->getPass(0)->setDepthWriteEnabled(false);
    material->load();
    Ogre::SceneManager* scene = app->GetSceneManager();
    Ogre::Entity* wall = scene->createEntity("WallThroughTheCamera", Ogre::SceneManager::PT_CUBE);
    wall->setMaterial(material);
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
    node->attachObject(wall);
    node->setScale(0.2f, 0.2f, 0.2f); // a 20 by 20 box around the camera
    node->setPosition(5.f, 0.5f, 0.f);
    ASSERT_TRUE(CPetRenderTarget::DrawsNothing(*wall));
    EXPECT_FALSE(CPetRenderTarget::DrawsNothing(*app->GetDogEntity()));

    app->GetRoot()->renderOneFrame();
    EXPECT_TRUE(petOnly.contains(target.RenderedArea()));
    EXPECT_TRUE(wall->isVisible());
    QImage withWall;
    target.ReadBack(withWall);
    EXPECT_EQ(withWall, petFrame);

    // Once it writes colour it is drawn like anything else.
    material->getTechnique(0)->getPass(0)->setColourWriteEnabled(true);
    EXPECT_FALSE(CPetRenderTarget::DrawsNothing(*wall));
    app->GetRoot()->renderOneFrame();
    EXPECT_EQ(target.RenderedArea(), QRect(0, 0, 640, 480));
}
} // namespace
