/*
 * Tests the first particle editor dialog and the second script dialog through their widgets, which
 * are found by object names of the form "c" plus a number. The fixture swaps the dialog's action
 * links for recorders: URLs and bath commands go into member containers, and messages go to a
 * local bus that Posted reads back. The care-action list is checked row by row: selecting a row
 * shows its defaults, and the start button then opens a URL, sends a bath command or posts a
 * message. Further tests cover hiding, the second dialog's capitalised labels and inert New and
 * Delete buttons, and whether every field fits a 1280 x 800 screen.
 */
#include "particleeditor/CDlgEditParticle.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "particleeditor/CSCriptDialog.h"
#include "particleeditor/tests/EditorFixture.h"

#include <OGRE/OgreParticleAffector.h>
#include <OGRE/OgreParticleSystemManager.h>

#include <OGRE/OgreScriptCompiler.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace
{
// Each test gets a fresh bus and a dialog whose links record what they were asked to do, so no URL
// is opened and no widget receives a command.
class CDlgEditParticleTest : public editortest::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        TestActionLinks links;
        links.bus = &bus;
        // Each URL is recorded and the call reports true.
        links.openUrl = [this](const std::string& url)
        {
            urls.push_back(url);
            return true;
        };
        links.bathCommand = [this](char command) { bathCommands += command; };
        // The dialog is made only after every link is set, because it takes the links when it is
        // constructed.
        dialog = std::make_unique<CDlgEditParticle>(ParticleEditorLinks::Client(), links);
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base fixture's own teardown runs.
        dialog.reset();
        EditorFixture::TearDown();
    }
    // The id becomes the object name, so 2049 looks for "c2049"; the result is null when no line
    // edit has that name.
    QLineEdit* Edit(int id) { return dialog->findChild<QLineEdit*>(QString("c%1").arg(id)); }
    std::vector<ParamList> Posted(int id)
    {
        std::vector<ParamList> found;
        ParamList params;
        // Walks the bus queue by index until GetMessageAt returns 0, and keeps the parameters of
        // every message whose id matches, in queue order.
        for (int i = 0, queued = bus.GetMessageAt(0, params); queued != 0; queued = bus.GetMessageAt(++i, params))
            if (queued == id)
                found.push_back(params);
        return found;
    }

    CMessageSystem bus;
    std::vector<std::string> urls;
    std::string bathCommands;
    std::unique_ptr<CDlgEditParticle> dialog;
};

struct ActionCase
{
    // Index into the care-action list.
    int row;
    // Text that the node edit c2049 shows once the row is selected.
    const char* node;
    const char* url; // null: a message
};

class CDlgEditParticleActionsTest : public CDlgEditParticleTest, public testing::WithParamInterface<ActionCase>
{
};

// For one row: selecting it sets the selected action and fills c2049 and c2048 with the row's
// defaults. The start button c1111 then either opens exactly one URL and posts neither Dirt nor
// PlayEffect, or opens no URL at all.
TEST_P(CDlgEditParticleActionsTest, StartsItsCareActionWithItsDefaults)
{
    const ActionCase& c = GetParam();
    dialog->TestActionList()->setCurrentRow(c.row);
    EXPECT_EQ(dialog->SelectedTestAction(), c.row);
    EXPECT_EQ(Edit(2049)->text(), QString::fromUtf8(c.node));
    // Row 7 defaults its number to "-500"; every other row defaults to "0".
    EXPECT_EQ(Edit(2048)->text(), c.row == 7 ? "-500" : "0");
    dialog->findChild<QPushButton*>("c1111")->click();
    // Only the bath rebuilds the soap and the flying soap, through the bath widget's command.
    EXPECT_EQ(bathCommands, c.row == 2 ? "r" : "");
    if (c.url)
    {
        ASSERT_EQ(urls.size(), 1u);
        // The URL ends in the row's luaFun name, for example "event_aWash" for row 2.
        EXPECT_EQ(urls[0], std::string("tumblekin://doaction/id=5&luaFun=") + c.url);
        EXPECT_TRUE(Posted(Msg::Dirt).empty());
        EXPECT_TRUE(Posted(Msg::PlayEffect).empty());
    }
    else
        EXPECT_TRUE(urls.empty());
}

// Eight rows; rows 3 and 7 open no URL and post to the bus instead, as the next test shows.
INSTANTIATE_TEST_SUITE_P(Actions, CDlgEditParticleActionsTest,
                         testing::Values(ActionCase{0, "", "event_aEat1"}, ActionCase{1, "", "event_aDrink1"},
                                         ActionCase{2, "DogNode", "event_aWash"}, ActionCase{3, "DogNode", nullptr},
                                         ActionCase{4, "DogNode", "event_sBigshit"},
                                         ActionCase{5, "DogNode", "event_sSmallshit1"},
                                         ActionCase{6, "DogNode", "event_sSmallshit0"}, ActionCase{7, "", nullptr}));

// Pressing start with no row selected does nothing. Row 3 posts Dirt carrying the row number, and
// row 7 posts PlayEffect with the shown template, the node and the number, using whatever the two
// edits hold at the time of the press.
TEST_F(CDlgEditParticleTest, ShakingPostsTheDirtAndAnyPlaysTheTemplateWhereTold)
{
    EXPECT_EQ(dialog->TestActionList()->count(), 8);
    dialog->findChild<QPushButton*>("c1111")->click(); // nothing selected: nothing happens
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(Posted(Msg::Dirt).empty() && Posted(Msg::PlayEffect).empty());

    // Row 3 posts a single Dirt message whose only parameter is "3".
    dialog->TestActionList()->setCurrentRow(3);
    dialog->findChild<QPushButton*>("c1111")->click();
    ASSERT_EQ(Posted(Msg::Dirt).size(), 1u);
    EXPECT_EQ(Posted(Msg::Dirt)[0], (ParamList{"3"}));

    const auto [file, name] = editortest::SampleTemplates().front();
    dialog->Page().ShowTemplate(name);
    dialog->TestActionList()->setCurrentRow(7);
    // The first press uses row 7's defaults: an empty node and "-500".
    dialog->findChild<QPushButton*>("c1111")->click();
    Edit(2048)->setText("120");
    Edit(2049)->setText("BowlNode");
    dialog->findChild<QPushButton*>("c1111")->click();
    const auto played = Posted(Msg::PlayEffect);
    ASSERT_EQ(played.size(), 2u);
    // The parameters are "any", the template name, the node from c2049 and the number from c2048,
    // in that order.
    EXPECT_EQ(played[0], (ParamList{"any", name, "", "-500"}));
    EXPECT_EQ(played[1], (ParamList{"any", name, "BowlNode", "120"}));
}

// Closing through button c1 hides the dialog without rebuilding it, so the quota typed into c1001
// is still there when the dialog is shown again.
TEST_F(CDlgEditParticleTest, HidingKeepsWhatIsShown)
{
    const auto [file, name] = editortest::SampleTemplates().front();
    dialog->show();
    dialog->Page().ShowTemplate(name);
    dialog->Page().findChild<QLineEdit*>("c1001")->setText("4321");
    dialog->findChild<QPushButton*>("c1")->click();
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    EXPECT_EQ(dialog->Page().findChild<QLineEdit*>("c1001")->text(), "4321");
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("粒子编辑"));
}

// The second dialog has no trigger edit c2047 and no start button c1111, and its row labels are
// capitalised. Applying with false writes the quota of 55 but leaves the affector's rate at 0.5,
// even though "2" was typed into its row.
TEST_F(CDlgEditParticleTest, TheSecondEditorShowsCapitalisedNamesAndSavesNoAffectorRows)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/second", "x");
    sys->_notifyOrigin("second.particle");
    sys->addEmitter("Box");
    sys->addAffector("Scaler")->setParameter("rate", "0.5");
    CSCriptDialog second;
    EXPECT_EQ(second.findChild<QLineEdit*>("c2047"), nullptr);
    EXPECT_EQ(second.findChild<QPushButton*>("c1111"), nullptr);
    // The second dialog's c1088 button is enabled.
    EXPECT_TRUE(second.findChild<QPushButton*>("c1088")->isEnabled());
    second.Page().ShowTemplate("editor/second");
    EXPECT_EQ(second.findChild<QLabel*>("c1028")->text(), "Rate");
    EXPECT_EQ(second.findChild<QLabel*>("c1068")->text(), "Width");
    EXPECT_EQ(second.findChild<QLabel*>("c1070")->text(), "Height");
    second.findChild<QLineEdit*>("c1013")->setText("2");
    second.findChild<QLineEdit*>("c1001")->setText("55");
    second.Page().ApplyTemplateValues(false);
    EXPECT_EQ(sys->getParticleQuota(), 55u);
    EXPECT_EQ(sys->getAffector(0)->getParameter("rate"), "0.5");
}

TEST_F(CDlgEditParticleTest, TheSecondEditorHasItsNewAndDeleteButtonsAndTheyDoNothing)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/buttons", "x");
    sys->addEmitter("Point");
    sys->addAffector("Scaler");
    CSCriptDialog second;
    second.Page().ShowTemplate("editor/buttons");
    // The ids pair up as New and Delete for emitters and for affectors; which pair belongs to
    // which is not checked here.
    const std::pair<int, const char*> buttons[] = {{1107, "New"}, {1108, "Delete"}, {1109, "New"}, {1110, "Delete"}};
    for (const auto& [id, text] : buttons)
    {
        auto* button = second.findChild<QPushButton*>(QString("c%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), text);
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    // Clicking all four buttons leaves one emitter and one affector on the template.
    EXPECT_EQ(sys->getNumEmitters(), 1u);
    EXPECT_EQ(sys->getNumAffectors(), 1u);
    // The first editor has none of them.
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(dialog->findChild<QPushButton*>(QString("c%1").arg(id)), nullptr) << id;
}
/// The width a line edit has for its text: inside its frame and text margins and the two pixels it keeps on each
/// side.
int TextRoom(const QLineEdit* edit)
{
    // The frame counts only when the edit draws one, and is taken from the edit's own style.
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    // For example, a content width of 100 with a frame of 2 and no text margins leaves 100 - 4 - 0
    // - 4 = 92 pixels.
    return edit->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 2 * 2;
}

/// Every visible field whose text does not fit it, as "name: text".
QStringList CutFields(const QWidget& window)
{
    // An edit without an object name is reported under its parent's name. The width and the room
    // are measured again for the message.
    QStringList cut;
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->fontMetrics().horizontalAdvance(edit->text()) > TextRoom(edit))
            cut << QString("%1 (%2 of %3 px): %4")
                       .arg(edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName())
                       .arg(edit->fontMetrics().horizontalAdvance(edit->text()))
                       .arg(TextRoom(edit))
                       .arg(edit->text());
    return cut;
}

// On a 1280 x 800 screen the editor opens shrunk to the screen; every number then still shows whole, with the
// sample halo and with values far outside what the samples use, in every emitter and affector.
TEST_F(CDlgEditParticleTest, EveryFieldShowsItsWholeValueOnA1280By800Screen)
{
    // The numbers are negative and far larger than the samples use, which gives each field its
    // widest text.
    const std::string wide = "particle_system editor/widesystem\n{\n\tquota 20000\n\tparticle_width 500\n"
                             "\tparticle_height 300\n\titeration_interval 20\n\tnonvisible_update_timeout 200000\n"
                             "\temitter Box\n\t{\n\t\tangle -720\n\t\temission_rate 50000\n\t\tvelocity -5000\n"
                             "\t\ttime_to_live 200000\n\t\tduration 150000\n\t\trepeat_delay 120000\n"
                             "\t\tdirection -0.577 -0.577 -0.577\n\t\tposition -5000.5 -5000.25 -2000.75\n"
                             "\t\twidth 50000\n\t\theight -20000\n\t\tdepth 30000\n\t}\n"
                             "\taffector LinearForce\n\t{\n\t\tforce_vector -1000.5 -2000.25 -3000.75\n\t}\n"
                             "\taffector ColourFader2\n\t{\n\t\tred1 -0.123456\n\t\tstate_change 12345.5\n\t}\n}\n";
    // The stream is made at the script's exact size and frees its buffer itself; std::copy then
    // fills that buffer in place.
    Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream("wide.particle", wide.size(), true));
    std::copy(wide.begin(), wide.end(),
              static_cast<char*>(static_cast<void*>(static_cast<Ogre::MemoryDataStream*>(stream.get())->getPtr())));
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);

    // The script files are listed when the editor is made: after the script was parsed.
    dialog = std::make_unique<CDlgEditParticle>(ParticleEditorLinks::Client(), TestActionLinks{});
    // As the editor opens on that screen (its frame takes some thirty pixels of the height).
    dialog->adjustSize();
    // boundedTo keeps the smaller value of each dimension, so a size hint of 1400 x 900 becomes
    // 1280 x 770.
    dialog->resize(dialog->size().boundedTo(QSize(1280, 800 - 30)));
    dialog->show();
    // The sample halo is checked along with the wide script.
    const std::pair<const char*, const char*> shown[] = {{"quor_glow.particle", "Quor/Customize/YellowAureola"},
                                                         {"wide.particle", "editor/widesystem"}};
    for (const auto& [file, name] : shown)
    {
        const auto scripts = dialog->ScriptList()->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(scripts.size(), 1) << file;
        dialog->ScriptList()->setCurrentItem(scripts.front());
        const auto templates = dialog->TemplateList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(templates.size(), 1) << name;
        dialog->TemplateList()->setCurrentItem(templates.front());
        const Ogre::ParticleSystem* system = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
        // Each affector is shown in turn, with emitter 0 shown again first. A template without
        // affectors therefore checks nothing.
        for (int affector = 0; affector < system->getNumAffectors(); ++affector)
        {
            dialog->Page().ShowEmitter(0);
            dialog->Page().ShowAffector(affector);
            // Pending layout and resize events are handled before anything is measured.
            QApplication::processEvents();
            EXPECT_LE(dialog->frameGeometry().width(), 1280) << name;
            EXPECT_EQ(CutFields(*dialog), QStringList())
                << name << " affector " << affector << ": " << CutFields(*dialog).join("; ").toStdString();
        }
    }
}

} // namespace
