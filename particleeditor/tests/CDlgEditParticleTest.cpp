#include "particleeditor/CDlgEditParticle.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "particleeditor/CSCriptDialog.h"
#include "particleeditor/tests/EditorFixture.h"

#include <OGRE/OgreParticleAffector.h>
#include <OGRE/OgreParticleSystemManager.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{
class CDlgEditParticleTest : public editortest::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        TestActionLinks links;
        links.bus = &bus;
        links.openUrl = [this](const std::string& url)
        {
            urls.push_back(url);
            return true;
        };
        links.bathCommand = [this](char command) { bathCommands += command; };
        dialog = std::make_unique<CDlgEditParticle>(ParticleEditorLinks::Client(), links);
    }
    void TearDown() override
    {
        dialog.reset();
        EditorFixture::TearDown();
    }
    QLineEdit* Edit(int id) { return dialog->findChild<QLineEdit*>(QString("c%1").arg(id)); }
    std::vector<ParamList> Posted(int id)
    {
        std::vector<ParamList> found;
        ParamList params;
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
    int row;
    const char* node;
    const char* url; // null: a message
};

class CDlgEditParticleActionsTest : public CDlgEditParticleTest, public testing::WithParamInterface<ActionCase>
{
};

TEST_P(CDlgEditParticleActionsTest, StartsItsCareActionWithItsDefaults)
{
    const ActionCase& c = GetParam();
    dialog->TestActionList()->setCurrentRow(c.row);
    EXPECT_EQ(dialog->SelectedTestAction(), c.row);
    EXPECT_EQ(Edit(2049)->text(), QString::fromUtf8(c.node));
    EXPECT_EQ(Edit(2048)->text(), c.row == 7 ? "-500" : "0");
    dialog->findChild<QPushButton*>("c1111")->click();
    // Only the bath rebuilds the soap and the flying soap, through the bath widget's command.
    EXPECT_EQ(bathCommands, c.row == 2 ? "r" : "");
    if (c.url)
    {
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0], std::string("tumblekin://doaction/id=5&luaFun=") + c.url);
        EXPECT_TRUE(Posted(Msg::Dirt).empty());
        EXPECT_TRUE(Posted(Msg::PlayEffect).empty());
    }
    else
        EXPECT_TRUE(urls.empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, CDlgEditParticleActionsTest,
                         testing::Values(ActionCase{0, "", "event_aEat1"}, ActionCase{1, "", "event_aDrink1"},
                                         ActionCase{2, "DogNode", "event_aWash"}, ActionCase{3, "DogNode", nullptr},
                                         ActionCase{4, "DogNode", "event_sBigshit"},
                                         ActionCase{5, "DogNode", "event_sSmallshit1"},
                                         ActionCase{6, "DogNode", "event_sSmallshit0"}, ActionCase{7, "", nullptr}));

TEST_F(CDlgEditParticleTest, ShakingPostsTheDirtAndAnyPlaysTheTemplateWhereTold)
{
    EXPECT_EQ(dialog->TestActionList()->count(), 8);
    dialog->findChild<QPushButton*>("c1111")->click(); // nothing selected: nothing happens
    EXPECT_TRUE(urls.empty());
    EXPECT_TRUE(Posted(Msg::Dirt).empty() && Posted(Msg::PlayEffect).empty());

    dialog->TestActionList()->setCurrentRow(3);
    dialog->findChild<QPushButton*>("c1111")->click();
    ASSERT_EQ(Posted(Msg::Dirt).size(), 1u);
    EXPECT_EQ(Posted(Msg::Dirt)[0], (ParamList{"3"}));

    const auto [file, name] = editortest::SampleTemplates().front();
    dialog->Page().ShowTemplate(name);
    dialog->TestActionList()->setCurrentRow(7);
    dialog->findChild<QPushButton*>("c1111")->click();
    Edit(2048)->setText("120");
    Edit(2049)->setText("BowlNode");
    dialog->findChild<QPushButton*>("c1111")->click();
    const auto played = Posted(Msg::PlayEffect);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], (ParamList{"any", name, "", "-500"}));
    EXPECT_EQ(played[1], (ParamList{"any", name, "BowlNode", "120"}));
}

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

TEST_F(CDlgEditParticleTest, TheSecondEditorShowsCapitalisedNamesAndSavesNoAffectorRows)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/second", "x");
    sys->_notifyOrigin("second.particle");
    sys->addEmitter("Box");
    sys->addAffector("Scaler")->setParameter("rate", "0.5");
    CSCriptDialog second;
    EXPECT_EQ(second.findChild<QLineEdit*>("c2047"), nullptr);
    EXPECT_EQ(second.findChild<QPushButton*>("c1111"), nullptr);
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
    const std::pair<int, const char*> buttons[] = {{1107, "New"}, {1108, "Delete"}, {1109, "New"}, {1110, "Delete"}};
    for (const auto& [id, text] : buttons)
    {
        auto* button = second.findChild<QPushButton*>(QString("c%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), text);
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    EXPECT_EQ(sys->getNumEmitters(), 1u);
    EXPECT_EQ(sys->getNumAffectors(), 1u);
    // The first editor has none of them.
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(dialog->findChild<QPushButton*>(QString("c%1").arg(id)), nullptr) << id;
}
} // namespace
