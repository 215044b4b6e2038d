// The editors as the client shows them, on a desktop of two screens side by side: the toolkit's offscreen platform
// with a screen layout of the test's, which is chosen once per program (hence a program of its own). The left
// screen is the primary one.
#include "particleeditor/ParticleEditors.h"

#include "app/dialogs/CModelessDialogRegistry.h"
#include "particleeditor/CDlgEditParticle.h"
#include "particleeditor/tests/EditorFixture.h"
#include "testsupport/Wait.h"

#include <OGRE/OgreParticleSystemManager.h>

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <fstream>
#include <string>

namespace
{
/// A template with a 50-character name, which widens the editor to show it whole where there is room.
const std::string kLongName = "editor/" + std::string(43, 'w');

/// The desktop: a large primary screen and a small one right of it.
void EnsureTwoScreens()
{
    if (QApplication::instance())
        return;
    const std::string config = testing::TempDir() + "/particleeditor-two-screens.json";
    std::ofstream(config) << R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "right", "x": 1920, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96}
    ]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str());
    static int argc = 1;
    static char name[] = "particleeditor-screens-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the test program
}

std::string Describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class ParticleEditorsScreensTest : public editortest::EditorFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        EnsureTwoScreens();
        EditorFixture::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the platform made no second screen";
        ParseWithEngine("particle_system " + kLongName + "\n{\n\tquota 10\n\temitter Point\n\t{\n\t}\n}\n",
                        "wide.particle");
        ParticleEditors::Join();
        CModelessDialogRegistry::Instance().CreateAll(0);
    }
    void TearDown() override
    {
        CModelessDialogRegistry::Instance().DestroyAll();
        CModelessDialogRegistry::Instance().Unregister("CDlgEditParticle");
        CModelessDialogRegistry::Instance().Unregister("CSCriptDialog");
        EditorFixture::TearDown();
    }
    static void Choose(QListWidget* list, const std::string& text)
    {
        const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.front());
    }
};

// The editor against the right edge of either screen, where the long name widens it: it stays on the screen it
// stands on, wholly within its working area, also on the small screen that has no room for the whole name.
TEST_P(ParticleEditorsScreensTest, AnEditorWidenedByALongNameStaysOnTheScreenItStandsOn)
{
    const QScreen* screen = QGuiApplication::screens().at(GetParam());
    const QRect area = screen->availableGeometry();
    ParticleEditors::ShowEditor();
    CDlgEditParticle& editor = *ParticleEditors::Editor();
    ASSERT_TRUE(editor.isVisible());
    editor.move(area.right() + 1 - editor.frameGeometry().width(), area.top() + 20);
    QApplication::processEvents();
    const QRect before = editor.frameGeometry();
    ASSERT_TRUE(area.contains(before)) << Describe(before) << " is not on " << Describe(area);

    Choose(editor.ScriptList(), "wide.particle");
    Choose(editor.TemplateList(), kLongName);
    hltest::WaitRunningEvents([&] { return editor.frameGeometry().width() > before.width(); }, 5000);
    QApplication::processEvents();
    const QRect after = editor.frameGeometry();
    ASSERT_GT(after.width(), before.width()) << "the long name did not widen the editor";
    EXPECT_EQ(editor.screen(), screen) << "moved to " << editor.screen()->name().toStdString();
    EXPECT_TRUE(area.contains(after)) << "the editor stands at " << Describe(after) << ", the working area of "
                                      << screen->name().toStdString() << " is " << Describe(area);
}

INSTANTIATE_TEST_SUITE_P(Screens, ParticleEditorsScreensTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info)
                         { return info.param == 0 ? "Primary" : "SecondScreen"; });
} // namespace
