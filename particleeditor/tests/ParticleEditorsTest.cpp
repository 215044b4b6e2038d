// The editor among the client's pieces: the dialog registry, the URL command, the care widget and the
// particle plug-in on the GL render system. Needs an X display (Xvfb).
#include "particleeditor/ParticleEditors.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "app/protocol/CClientProtocolHost.h"
#include "app/protocol/CProtocolHandler.h"
#include "care/tests/CareSceneFixture.h"
#include "particleeditor/CDlgEditParticle.h"
#include "particleeditor/CSCriptDialog.h"
#include "particleeditor/tests/EditorFixture.h"
#include "particlefx/QuorParticleEffect.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"
#include "testsupport/Wait.h"

#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreScriptCompiler.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Builds on the care scene fixture and adds a Qt application plus a temporary install tree,
// because the editor saves relative to its working directory.
class ParticleEditorsTest : public caretest::CareScene
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        // Only one QApplication may exist per process, and argc and argv are static because Qt
        // keeps references to them for the application's lifetime.
        if (!QApplication::instance())
        {
            static int argc = 1;
            static char name[] = "particleeditor-display-tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        // The care scene is brought up only after QApplication exists.
        CareScene::SetUp();
        // Save All writes "../Content/particle/" from the working directory: an install root of the test's.
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        oldCwd = cwd;
        // The process id in the folder name keeps parallel test processes from sharing one install
        // root.
        installRoot = fs::path(testing::TempDir()) / ("editor-root-" + std::to_string(::getpid()));
        fs::create_directories(installRoot / "Binaries");
        fs::create_directories(installRoot / "Content/particle");
        for (const auto& entry : fs::directory_iterator(std::string(HL_SOURCE_DIR_DEFAULT) + "/content/particle"))
            fs::copy_file(entry.path(), installRoot / "Content/particle" / entry.path().filename());
        // Working from installRoot/Binaries, "../Content/particle/" resolves to the copied
        // scripts, so a save cannot touch the source tree.
        ASSERT_EQ(0, chdir((installRoot / "Binaries").c_str()));
    }
    void TearDown() override
    {
        // oldCwd stays empty when SetUp skipped or failed before reading the directory; in that
        // case there is nothing to return to.
        if (!oldCwd.empty())
            EXPECT_EQ(0, chdir(oldCwd.c_str()));
        fs::remove_all(installRoot);
        if (root)
            CareScene::TearDown();
    }
    // Selects the single item whose text matches exactly. A failed ASSERT here ends only this
    // helper, not the calling test.
    static void Choose(QListWidget* list, const std::string& text)
    {
        auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.front());
    }
    // Screenshots go beside the original working directory so they survive TearDown's removal of
    // the install root.
    std::string Screenshot(const std::string& name) const { return oldCwd + "/" + name; }

    std::string oldCwd;
    fs::path installRoot;
};

TEST_F(ParticleEditorsTest, TheUrlCommandShowsTheEditorCreatedHiddenWithTheSecondOne)
{
    // Join registers the editor dialogs, and CreateAll builds them hidden; the URL command below
    // must show only the first one.
    ParticleEditors::Join();
    CModelessDialogRegistry::Instance().CreateAll(0);
    ASSERT_NE(ParticleEditors::Editor(), nullptr);
    ASSERT_NE(ParticleEditors::SecondEditor(), nullptr);
    EXPECT_FALSE(ParticleEditors::Editor()->isVisible());
    EXPECT_FALSE(ParticleEditors::SecondEditor()->isVisible());

    CClientProtocolHost host;
    CProtocolHandler handler(bus, host, "../Content");
    handler.HandlDogProtocal(0, "tumblekin://doAction/id=16&action=edit");
    EXPECT_TRUE(ParticleEditors::Editor()->isVisible());
    EXPECT_FALSE(ParticleEditors::SecondEditor()->isVisible());

    // It opens on the templates the engine loaded.
    CDlgEditParticle& editor = *ParticleEditors::Editor();
    // Picking the script fills the template list, and picking row 0 fills the page; the test
    // checks that the line edit c1005 shows the chosen template's name.
    Choose(editor.ScriptList(), "quor_care.particle");
    ASSERT_GT(editor.TemplateList()->count(), 0);
    editor.TemplateList()->setCurrentRow(0);
    EXPECT_EQ(editor.Page().findChild<QLineEdit*>("c1005")->text(), editor.TemplateList()->item(0)->text());
    // Row 7 is selected only so that the screenshot shows a chosen test action.
    editor.TestActionList()->setCurrentRow(7);
    QApplication::processEvents();
    editor.grab().save(QString::fromStdString(Screenshot("editor-main.png")));

    // The registry is process-wide, so the dialogs are destroyed and both names unregistered
    // before the next test joins again.
    CModelessDialogRegistry::Instance().DestroyAll();
    EXPECT_EQ(ParticleEditors::Editor(), nullptr);
    CModelessDialogRegistry::Instance().Unregister("CDlgEditParticle");
    CModelessDialogRegistry::Instance().Unregister("CSCriptDialog");
}

// The editor against the screen's right edge, where a template's long name widens it: it stays wholly on the
// screen's working area, as it does at its first showing.
TEST_F(ParticleEditorsTest, AnEditorWidenedByATemplateStaysOnTheScreen)
{
    // A 57-character template name, long enough that showing it widens the editor.
    const std::string name = "editor/" + std::string(50, 'w');
    const std::string script = "particle_system " + name + "\n{\n\tquota 10\n\temitter Point\n\t{\n\t}\n}\n";
    Ogre::DataStreamPtr stream(
        OGRE_NEW Ogre::MemoryDataStream("wide.particle", const_cast<char*>(script.data()), script.size()));
    // Registers the wide template with the engine before the editor is created, so the editor's
    // lists can show it.
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    ParticleEditors::Join();
    CModelessDialogRegistry::Instance().CreateAll(0);
    CClientProtocolHost host;
    CProtocolHandler handler(bus, host, "../Content");
    handler.HandlDogProtocal(0, "tumblekin://doAction/id=16&action=edit");
    CDlgEditParticle& editor = *ParticleEditors::Editor();
    ASSERT_TRUE(editor.isVisible());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the frame's right edge on the area's last column: with an area spanning x 0..1919 and a
    // frame 800 wide, x becomes 1120.
    editor.move(area.right() + 1 - editor.frameGeometry().width(), area.top());
    QApplication::processEvents();
    const QRect before = editor.frameGeometry();
    ASSERT_TRUE(area.contains(before));

    Choose(editor.ScriptList(), "wide.particle");
    Choose(editor.TemplateList(), name);
    // Runs events for up to 5000 ms until the width grows, because the resize after choosing the
    // template may arrive later.
    hltest::WaitRunningEvents([&] { return editor.frameGeometry().width() > before.width(); }, 5000);
    const QRect after = editor.frameGeometry();
    ASSERT_GT(after.width(), before.width()) << "the long name did not widen the editor";
    ASSERT_LE(after.width(), area.width());
    EXPECT_TRUE(area.contains(after)) << after.x() << "," << after.y() << " " << after.width() << "x" << after.height()
                                      << " on " << area.width() << "x" << area.height();

    CModelessDialogRegistry::Instance().DestroyAll();
    CModelessDialogRegistry::Instance().Unregister("CDlgEditParticle");
    CModelessDialogRegistry::Instance().Unregister("CSCriptDialog");
    // Removes the wide template so that later tests do not see it in the engine's lists.
    Ogre::ParticleSystemManager::getSingleton().removeTemplate(name);
}

TEST_F(ParticleEditorsTest, AChangedValueShowsInTheTestEffectAndTheSavedScriptReadsBackEqual)
{
    care->CreateEatingEffect();
    // The effect is looked up under the name "Eatting", spelled as the care scene registers it.
    Quor::QuorParticleEffect* eating = Effect("Eatting");
    ASSERT_NE(eating, nullptr);
    const std::string templateName = eating->getTemplateName();
    const Ogre::ParticleSystem* original = Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName);
    ASSERT_NE(original, nullptr);
    // getOrigin gives the script file that defined the template; it selects the script in the list
    // and later finds the saved file.
    const std::string file = original->getOrigin();

    // The test action links send the care widget and the message bus to this fixture, so running
    // an action reaches the scene and its opened URLs are recorded here.
    TestActionLinks links = TestActionLinks::Client();
    links.careWidget = [this] { return care; };
    links.bus = &bus;
    CDlgEditParticle editor(ParticleEditorLinks::Client(), links);
    editor.show();
    Choose(editor.ScriptList(), file);
    Choose(editor.TemplateList(), templateName);
    // As the checks below show, c1057 carries the first emitter's emission rate and c1001 the
    // particle quota.
    editor.Page().findChild<QLineEdit*>("c1057")->setText("77");
    editor.Page().findChild<QLineEdit*>("c1001")->setText("444");
    // c1089 saves the script; the status label's text starting with "Saved" shows the write
    // succeeded.
    editor.findChild<QPushButton*>("c1089")->click();
    ASSERT_TRUE(editor.SaveStatus()->text().startsWith("Saved")) << editor.SaveStatus()->text().toStdString();

    // "吃饭" rebuilds the eating effect from the edited template and starts the care script.
    editor.TestActionList()->setCurrentRow(0);
    // c1111 runs the selected test action, which has to rebuild the effect from the edited
    // template for the emission rate of 77 to appear.
    editor.findChild<QPushButton*>("c1111")->click();
    ASSERT_NE(eating->getParticleSystem(), nullptr);
    EXPECT_FLOAT_EQ(eating->getParticleSystem()->getEmitter(0)->getEmissionRate(), 77.f);
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], "tumblekin://doaction/id=5&luaFun=event_aEat1");
    QApplication::processEvents();
    editor.grab().save(QString::fromStdString(Screenshot("editor-saved.png")));

    // The written script: the engine's own parser and the plug-in's reader make the same templates of it.
    std::ifstream in(installRoot / "Content/particle" / file);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(saved.find("444"), std::string::npos);
    auto& manager = Ogre::ParticleSystemManager::getSingleton();
    // Every template is removed first, so reparsing the saved file does not meet templates that
    // are already registered under the same names.
    manager.removeAllTemplates(true);
    Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(file, const_cast<char*>(saved.data()), saved.size()));
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    ASSERT_NE(manager.getTemplate(templateName), nullptr);
    // Takes a snapshot of what the engine's parser built, for comparison with the plug-in reader's
    // result from the same text.
    const auto engine = editortest::Snapshot(manager.getTemplate(templateName));
    EXPECT_EQ(manager.getTemplate(templateName)->getParticleQuota(), 444u);
    manager.removeAllTemplates(true);
    Ogre::DataStreamPtr again(OGRE_NEW Ogre::MemoryDataStream(file, const_cast<char*>(saved.data()), saved.size()));
    // The same saved text is parsed again, this time by the plug-in's own stream reader after the
    // templates are cleared once more.
    Quor::QuorParticleSystem::getSingletonPtr()->getParticleEffectManager()->_parseStream(again);
    ASSERT_NE(manager.getTemplate(templateName), nullptr);
    EXPECT_EQ(editortest::Snapshot(manager.getTemplate(templateName)), engine);
}
} // namespace
