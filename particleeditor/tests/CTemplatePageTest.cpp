/*
 * Tests the template page, whose system, emitter and affector fields are line edits, combos and
 * labels named "c" plus a number. Values are typed, applied to the engine's template and, in most
 * tests, saved through the editor dialog's Save All. The saved script is then parsed again by the
 * plugin and by the engine, and the two parses must give the same snapshot. The tests cover a full
 * round trip for every sample template, applying an unchanged template, flags and angles, index
 * guards, colours, hollow inner sizes, values the page refuses, affector rows with non-finite
 * numbers, and far-out values written back unchanged.
 */
#include "particleeditor/CTemplatePage.h"

#include "particleeditor/CColourButton.h"
#include "particleeditor/CParticleEditorDialog.h"
#include "particleeditor/tests/EditorFixture.h"

#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreParticleAffector.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreStringConverter.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <fstream>
#include <functional>

namespace
{
using editortest::EditorFixture;

// Returns null when no template has that name; the tests assert against null after every parse.
Ogre::ParticleSystem* Template(const std::string& name)
{
    return Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
}

class CTemplatePageTest : public EditorFixture
{
protected:
    // Each test gets a fresh page with default options, reset before the base fixture's own
    // teardown.
    void SetUp() override
    {
        EditorFixture::SetUp();
        page = std::make_unique<CTemplatePage>(CTemplatePage::Options{});
    }
    void TearDown() override
    {
        page.reset();
        EditorFixture::TearDown();
    }
    QLineEdit* Edit(int id) { return page->findChild<QLineEdit*>(QString("c%1").arg(id)); }
    QComboBox* Combo(int id) { return page->findChild<QComboBox*>(QString("c%1").arg(id)); }
    QLabel* Label(int id) { return page->findChild<QLabel*>(QString("c%1").arg(id)); }
    // Only sets the text; nothing reaches the template until ApplyTemplateValues or Save All runs.
    void Type(int id, const char* text) { Edit(id)->setText(text); }

    std::unique_ptr<CTemplatePage> page;
};

/// One field typed into the page and what the template read back from the saved script must hold.
struct Typed
{
    // Number of the page edit, as in "c1001".
    int id;
    const char* text;
};

// Each time range is typed as a single value, a maximum and a minimum, in that order of ids. For
// example, velocity is 1061 "3", 1098 "4" and 1100 "2", and the round trip reads back a minimum of
// 2 and a maximum of 4. The three direction edits give 0 0 1, and 1059, 1075 and 1076 give the
// position 0.1 0.2 0.3.
const Typed kSystemAndEmitter[] = {{1001, "321"}, {1003, "0.25"}, {1004, "0.75"}, {1040, "0.05"}, {1042, "2.5"},
                                   {1010, "33"},  {1052, "0"},    {1054, "0"},    {1055, "1"},    {1057, "42"},
                                   {1059, "0.1"}, {1075, "0.2"},  {1076, "0.3"},  {1061, "3"},    {1098, "4"},
                                   {1100, "2"},   {1063, "1"},    {1092, "1.5"},  {1096, "0.5"},  {1065, "2"},
                                   {1084, "3"},   {1090, "1"},    {1067, "0.5"},  {1079, "0.75"}, {1081, "0.25"}};

/// A value for the first row of each affector type the editor knows, as the engine writes it back.
const std::map<std::string, std::string> kFirstRow = {
    {"LinearForce", "0 -2 0"}, {"ColourFader", "-0.25"}, {"Rotator", "15"}, {"Scaler", "0.3"}};

class CTemplatePageRoundTripTest : public CTemplatePageTest,
                                   public testing::WithParamInterface<std::pair<std::string, std::string>>
{
};

// For one sample template: fields are typed, the file is saved through Save All and parsed with
// the plugin, and a snapshot is taken. The same text is then parsed with the engine. The engine's
// template must match that snapshot and hold every typed value.
TEST_P(CTemplatePageRoundTripTest, EveryFieldComesBackThroughTheSavedScript)
{
    const auto& [file, name] = GetParam();
    CParticleEditorDialog dialog(CTemplatePage::Options{}, ParticleEditorLinks::Client());
    auto scripts = dialog.ScriptList()->findItems(QString::fromStdString(file), Qt::MatchExactly);
    ASSERT_EQ(scripts.size(), 1);
    dialog.ScriptList()->setCurrentItem(scripts.front());
    auto templates = dialog.TemplateList()->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(templates.size(), 1);
    dialog.TemplateList()->setCurrentItem(templates.front());
    ASSERT_EQ(dialog.Page().CurrentTemplate(), name);

    auto edit = [&dialog](int id) { return dialog.Page().findChild<QLineEdit*>(QString("c%1").arg(id)); };
    auto combo = [&dialog](int id) { return dialog.Page().findChild<QComboBox*>(QString("c%1").arg(id)); };
    // Types are read before anything is typed; an empty type means the template has no emitter or
    // no affector, so no extra fields are filled.
    const Ogre::ParticleSystem* before = Template(name);
    const bool hasEmitter = before->getNumEmitters() > 0;
    const std::string emitterType = hasEmitter ? before->getEmitter(0)->getType() : "";
    const std::string affectorType = before->getNumAffectors() ? before->getAffector(0)->getType() : "";
    for (const Typed& t : kSystemAndEmitter)
        edit(t.id)->setText(t.text);
    combo(1009)->setCurrentText("True");
    combo(1033)->setCurrentText("True");
    combo(1035)->setCurrentText("False");
    // Box, Ellipsoid and Cylinder take three sizes in 1069, 1071 and 1073, while Ring takes only
    // the first two.
    const bool box = emitterType == "Box" || emitterType == "Ellipsoid" || emitterType == "Cylinder";
    const bool ring = emitterType == "Ring";
    if (box)
        for (auto [id, text] : {std::pair{1069, "0.4"}, {1071, "0.5"}, {1073, "0.6"}})
            edit(id)->setText(text);
    if (ring)
        for (auto [id, text] : {std::pair{1069, "0.3"}, {1071, "0.35"}})
            edit(id)->setText(text);
    auto row = kFirstRow.find(affectorType);
    if (row != kFirstRow.end())
        edit(1013)->setText(QString::fromStdString(row->second));

    dialog.OnSaveAll();
    ASSERT_TRUE(dialog.SaveStatus()->text().startsWith("Saved")) << dialog.SaveStatus()->text().toStdString();

    const std::string saved = ReadFile(ScriptPath(file));
    // The plugin parse and the engine parse of one saved text must agree, not just the engine and
    // the page.
    ParseWithPlugin(saved, file);
    ASSERT_NE(Template(name), nullptr);
    const auto ours = editortest::Snapshot(Template(name));
    ParseWithEngine(saved, file);
    const Ogre::ParticleSystem* back = Template(name);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(editortest::Snapshot(back), ours);

    EXPECT_EQ(back->getParticleQuota(), 321u);
    EXPECT_FLOAT_EQ(back->getDefaultWidth(), 0.25f);
    EXPECT_FLOAT_EQ(back->getDefaultHeight(), 0.75f);
    EXPECT_TRUE(back->getKeepParticlesInLocalSpace());
    EXPECT_TRUE(back->getCullIndividually());
    EXPECT_FALSE(back->getSortingEnabled());
    EXPECT_FLOAT_EQ(back->getIterationInterval(), 0.05f);
    EXPECT_FLOAT_EQ(back->getNonVisibleUpdateTimeout(), 2.5f);
    // A template without an emitter is checked only for its system values.
    if (!hasEmitter)
        return;
    const Ogre::ParticleEmitter* e = back->getEmitter(0);
    EXPECT_NEAR(e->getAngle().valueDegrees(), 33.f, 1e-4f);
    EXPECT_TRUE(e->getDirection().positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f));
    EXPECT_FLOAT_EQ(e->getEmissionRate(), 42.f);
    EXPECT_TRUE(e->getPosition().positionEquals(Ogre::Vector3(0.1f, 0.2f, 0.3f), 1e-5f));
    EXPECT_FLOAT_EQ(e->getMinParticleVelocity(), 2.f);
    EXPECT_FLOAT_EQ(e->getMaxParticleVelocity(), 4.f);
    EXPECT_FLOAT_EQ(e->getMinTimeToLive(), 0.5f);
    EXPECT_FLOAT_EQ(e->getMaxTimeToLive(), 1.5f);
    EXPECT_FLOAT_EQ(e->getMinDuration(), 1.f);
    EXPECT_FLOAT_EQ(e->getMaxDuration(), 3.f);
    EXPECT_FLOAT_EQ(e->getMinRepeatDelay(), 0.25f);
    EXPECT_FLOAT_EQ(e->getMaxRepeatDelay(), 0.75f);
    if (box)
        EXPECT_EQ(e->getParameter("depth"), "0.6");
    if (ring)
        EXPECT_EQ(e->getParameter("inner_height"), "0.35");
    if (row != kFirstRow.end())
    {
        // Chooses the parameter that each known type's first row edits; any other type in
        // kFirstRow, here Scaler, uses "rate".
        const std::string first =
            back->getAffector(0)->getParameter(affectorType == "LinearForce"   ? "force_vector"
                                               : affectorType == "ColourFader" ? "red"
                                               : affectorType == "Rotator"     ? "rotation_speed_range_start"
                                                                               : "rate");
        // Appending " 0 0" lets a single number such as "-0.25" be compared as the x of a vector,
        // the same way as three numbers.
        EXPECT_EQ(Ogre::StringConverter::parseVector3(first + " 0 0"),
                  Ogre::StringConverter::parseVector3(row->second + " 0 0"))
            << first;
    }
}

// Test names may hold only letters, digits and underscores, so "Quor/Customize/YellowAureola"
// becomes "Quor_Customize_YellowAureola".
INSTANTIATE_TEST_SUITE_P(Samples, CTemplatePageRoundTripTest, testing::ValuesIn(editortest::SampleTemplates()),
                         [](const testing::TestParamInfo<std::pair<std::string, std::string>>& info)
                         {
                             std::string n = info.param.second;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// For every sample, applying the shown values without typing leaves each snapshot entry equal, or
// off by less than 1e-5 after the "=".
TEST_F(CTemplatePageTest, AnUnchangedTemplateIsAppliedUnchanged)
{
    for (const auto& [file, name] : editortest::SampleTemplates())
    {
        const auto before = editortest::Snapshot(Template(name));
        page->ShowTemplate(name);
        page->ApplyTemplateValues();
        const auto after = editortest::Snapshot(Template(name));
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
            {
                // "%f" keeps six decimals: only the last digits of a number may move.
                const auto b = before[i].substr(before[i].find('=') + 1), a = after[i].substr(after[i].find('=') + 1);
                // For example, 0.1234567 shown as "0.123457" is applied back 3e-7 away.
                EXPECT_NEAR(Ogre::StringConverter::parseReal(a), Ogre::StringConverter::parseReal(b), 1e-5f)
                    << name << ": " << before[i] << " / " << after[i];
            }
    }
}

// Typed words in the flag combos are read by ToFlag, so "1" and "0" work as "True" and "False" and
// are shown back as the words. An angle of 90 survives repeated apply-and-show cycles exactly,
// shown as "90.000000".
TEST_F(CTemplatePageTest, FlagsAreSavedAsChosenAndAnglesKeepTheirDegrees)
{
    const auto [file, name] = editortest::SampleTemplates().front();
    page->ShowTemplate(name);
    EXPECT_TRUE(Combo(1009)->currentText() == "True" || Combo(1009)->currentText() == "False");
    const struct
    {
        const char* local;
        const char* cull;
        bool localOn;
        bool cullOn;
    } cases[] = {{"True", "False", true, false}, {"False", "True", false, true}, {"1", "0", true, false}};
    for (const auto& c : cases)
    {
        Combo(1009)->setCurrentText(c.local);
        Combo(1033)->setCurrentText(c.cull);
        Type(1010, "90");
        page->ApplyTemplateValues();
        EXPECT_EQ(Template(name)->getKeepParticlesInLocalSpace(), c.localOn) << c.local;
        EXPECT_EQ(Template(name)->getCullIndividually(), c.cullOn) << c.cull;
        page->ShowTemplate(name);
        EXPECT_EQ(Edit(1010)->text(), "90.000000");
        EXPECT_EQ(Combo(1009)->currentText(), c.localOn ? "True" : "False");
    }
    // Saving the same angle again and again does not shrink it.
    for (int i = 0; i < 5; ++i)
    {
        page->ApplyTemplateValues();
        page->ShowTemplate(name);
    }
    EXPECT_EQ(Edit(1010)->text(), "90.000000");
}

// Indices outside the template leave the current emitter and affector as they were. Choosing an
// emitter in its combo shows it only once the trigger edit c2047 changes. Removing emitters or
// affectors behind the page does not stop the system values from being applied.
TEST_F(CTemplatePageTest, IndicesOutsideTheTemplateAreRefused)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/three", "x");
    for (const char* type : {"Point", "Box", "Ring"})
        sys->addEmitter(type);
    for (const char* type : {"LinearForce", "ColourFader", "Scaler"})
        sys->addAffector(type);
    page->ShowTemplate("editor/three");
    EXPECT_EQ(page->CurrentEmitter(), 0);
    EXPECT_EQ(Label(1074)->text(), "Point");
    EXPECT_FALSE(Edit(1069)->isEnabled());

    Combo(1008)->setCurrentIndex(2);
    EXPECT_EQ(Label(1074)->text(), "Point"); // choosing in the combo alone shows nothing
    Edit(2047)->setText("x");                // the trigger edit shows the chosen one
    EXPECT_EQ(page->CurrentEmitter(), 2);
    EXPECT_EQ(Label(1074)->text(), "Ring");
    // A Ring enables the first two inner-size edits only, as 1073 stays disabled.
    EXPECT_TRUE(Edit(1071)->isEnabled());
    EXPECT_FALSE(Edit(1073)->isEnabled());
    EXPECT_EQ(Label(1068)->text(), "Width:");

    // 7 is past the three emitters, and -1 and 3 are outside the three affectors, so all three
    // calls are ignored.
    page->ShowEmitter(7);
    page->ShowAffector(-1);
    page->ShowAffector(3);
    EXPECT_EQ(page->CurrentEmitter(), 2);
    EXPECT_EQ(page->CurrentAffector(), 0);
    page->ShowAffector(2);
    EXPECT_EQ(Label(1032)->text(), "Scaler");
    EXPECT_EQ(Label(1028)->text(), "rate");
    // Scaler's row has one value, so the second edit 1014 is disabled.
    EXPECT_FALSE(Edit(1014)->isEnabled());

    // The template loses its last emitter and affectors behind the editor's back: the apply step must not
    // reach past them.
    sys->removeEmitter(2);
    sys->removeAllAffectors();
    Type(1001, "77");
    // After the removals the page shows emitter 2 and affector 2, neither of which exists any
    // more; the quota is still applied, and the two remaining emitters stay.
    page->ApplyTemplateValues();
    EXPECT_EQ(sys->getParticleQuota(), 77u);
    EXPECT_EQ(sys->getNumEmitters(), 2u);
}

// The button shows (255, 127, 0) because 0.5 * 255 is cut to 127. Apply keeps the exact 0.5 and
// alpha 0.4 while nothing is picked. Picking changes only its own end and keeps that end's alpha
// of 0.6.
TEST_F(CTemplatePageTest, PickedColoursReachTheEmitterWithItsAlpha)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/colour", "x");
    Ogre::ParticleEmitter* e = sys->addEmitter("Point");
    e->setColourRangeStart(Ogre::ColourValue(1.f, 0.5f, 0.f, 0.4f));
    e->setColourRangeEnd(Ogre::ColourValue(0.f, 0.f, 1.f, 0.6f));
    page->ShowTemplate("editor/colour");
    auto* start = page->findChild<CColourButton*>("c1104");
    auto* end = page->findChild<CColourButton*>("c1106");
    EXPECT_EQ(start->Colour(), QColor(255, 127, 0));

    page->ApplyTemplateValues(); // nothing picked: the exact colours stay
    EXPECT_EQ(e->getColourRangeStart(), Ogre::ColourValue(1.f, 0.5f, 0.f, 0.4f));
    end->Pick(QColor(0, 255, 0));
    page->ApplyTemplateValues();
    EXPECT_EQ(e->getColourRangeEnd(), Ogre::ColourValue(0.f, 1.f, 0.f, 0.6f));
    EXPECT_EQ(e->getColourRangeStart(), Ogre::ColourValue(1.f, 0.5f, 0.f, 0.4f));
}

// A HollowEllipsoid enables all three inner-size edits, shows its inner width in "%f" form, and
// applies each typed size to its own parameter as typed.
TEST_F(CTemplatePageTest, TheHollowEllipsoidsInnerSizesReachTheEmitter)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/hollow", "x");
    Ogre::ParticleEmitter* e = sys->addEmitter("HollowEllipsoid");
    e->setParameter("inner_width", "0.2");
    page->ShowTemplate("editor/hollow");
    EXPECT_EQ(Label(1074)->text(), "HollowEllipsoid");
    for (int id : {1069, 1071, 1073})
        EXPECT_TRUE(Edit(id)->isEnabled()) << id;
    EXPECT_EQ(Edit(1069)->text(), "0.200000");
    Type(1069, "0.5");
    Type(1071, "0.25");
    Type(1073, "0.75");
    page->ApplyTemplateValues();
    EXPECT_EQ(e->getParameter("inner_width"), "0.5");
    EXPECT_EQ(e->getParameter("inner_height"), "0.25");
    EXPECT_EQ(e->getParameter("inner_depth"), "0.75");
}

// The angle's unit is a label of its own beside the edit, not part of the field's caption.
TEST_F(CTemplatePageTest, TheAngleIsInDegreesBesideItsEdit)
{
    QStringList texts;
    for (QLabel* label : Edit(1010)->parentWidget()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Angle:")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Degree"));
    EXPECT_FALSE(texts.contains("Angle (Degree):"));
}

// The template name c1005 and the material c1002 must be wider than their text once the page has
// taken its size.
TEST_F(CTemplatePageTest, LongNamesAndMaterialsAreShownWhole)
{
    const std::string name = "Quor/Customize/AVeryLongTemplateNameThatDoesNotFitTheFieldsOfTheFirstLook";
    const std::string material = "Quor/Material/AnEquallyLongMaterialNameForTheSameReason";
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::MaterialManager::getSingleton().create(material, group);
    Ogre::ParticleSystemManager::getSingleton().createTemplate(name, group)->setMaterialName(material);
    page->show();
    page->ShowTemplate(name);
    page->adjustSize();
    QApplication::processEvents();
    for (int id : {1005, 1002})
    {
        QLineEdit* edit = Edit(id);
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        EXPECT_GT(edit->width(), needed) << id << ": " << edit->text().toStdString();
    }
}

/// A value typed into the page, what the edit shows once applied, and the template's parameter text then.
struct Refusal
{
    // Edit that receives the typed text.
    int id;
    const char* typed;
    // What the edit shows after apply: the typed text when it was taken, or the replacement in
    // "%f" form.
    const char* shown;
    // Either the text "system" or the text "emitter", chosen with a string compare below.
    const char* owner; // "system" or "emitter"
    const char* parameter;
    // The owner's parameter text after apply, as the engine writes it.
    const char* applied;
};

// Shown by gtest for a failing case instead of the raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.id << " typed \"" << r.typed << "\"";
}

class CTemplatePageRefusalTest : public CTemplatePageTest, public testing::WithParamInterface<Refusal>
{
};

// Types one value into a Ring template whose inner width is 0.25, applies it, and checks both the
// edit's text and the owner's parameter. Refused values fall back to a limit, to 0, or to the
// emitter's current value.
TEST_P(CTemplatePageRefusalTest, OnlyWhatTheEngineCannotTakeIsRefused)
{
    const Refusal& r = GetParam();
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/refusals", "x");
    Ogre::ParticleEmitter* ring = sys->addEmitter("Ring");
    ring->setParameter("inner_width", "0.25");
    page->ShowTemplate("editor/refusals");
    Type(r.id, r.typed);
    page->ApplyTemplateValues();
    EXPECT_EQ(Edit(r.id)->text(), r.shown);
    const Ogre::StringInterface* owner =
        std::string(r.owner) == "system" ? static_cast<Ogre::StringInterface*>(sys) : ring;
    EXPECT_EQ(owner->getParameter(r.parameter), r.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CTemplatePageRefusalTest,
    testing::Values(
        // A pool the engine allocates for every system of the template.
        Refusal{1001, "1000000", "1000000", "system", "quota", "1000000"},
        Refusal{1001, "1000001", "1000000", "system", "quota", "1000000"},
        Refusal{1001, "99999999999", "1000000", "system", "quota", "1000000"},
        // Particle sizes below zero end the client; zero and large sizes do not.
        Refusal{1003, "500", "500", "system", "particle_width", "500"},
        Refusal{1003, "0", "0", "system", "particle_width", "0"},
        Refusal{1003, "-5", "0.000000", "system", "particle_width", "0"},
        Refusal{1004, "-0.5", "0.000000", "system", "particle_height", "0"},
        Refusal{1004, "1e39", "0.000000", "system", "particle_height", "0"},
        // A positive interval far below a millisecond never finishes a frame; long ones and none are fine.
        Refusal{1040, "0.0000001", "0.001000", "system", "iteration_interval", "0.001"},
        Refusal{1040, "20", "20", "system", "iteration_interval", "20"},
        Refusal{1040, "-1", "-1", "system", "iteration_interval", "-1"},
        Refusal{1042, "inf", "0.000000", "system", "nonvisible_update_timeout", "0"},
        Refusal{1042, "200000", "200000", "system", "nonvisible_update_timeout", "200000"},
        Refusal{1010, "nan", "0.000000", "emitter", "angle", "0"},
        Refusal{1010, "720", "720", "emitter", "angle", "720"},
        Refusal{1057, "-inf", "0.000000", "emitter", "emission_rate", "0"},
        Refusal{1057, "50000", "50000", "emitter", "emission_rate", "50000"},
        Refusal{1059, "-1e39", "0.000000", "emitter", "position", "0 0 0"},
        // A negative single time to live ends the client: it is not set, the emitter keeps its own and the edit
        // shows it.
        Refusal{1063, "-5", "5.000000", "emitter", "time_to_live", "5"},
        // So does a negative minimum: a system made from the template copies the minimum through that setter, and
        // a script read again at the next start sets it. A negative maximum the engine runs (each particle lives
        // the minimum): it is taken as typed.
        Refusal{1096, "-1", "5.000000", "emitter", "time_to_live_min", "5"},
        Refusal{1092, "-2", "-2", "emitter", "time_to_live_max", "-2"},
        Refusal{1092, "200000", "200000", "emitter", "time_to_live_max", "200000"},
        // Inner sizes strictly between 0 and 1; the emitter keeps its own otherwise.
        Refusal{1069, "0.999", "0.999", "emitter", "inner_width", "0.999"},
        Refusal{1069, "0", "0.250000", "emitter", "inner_width", "0.25"},
        Refusal{1069, "1", "0.250000", "emitter", "inner_width", "0.25"},
        Refusal{1071, "-0.5", "0.500000", "emitter", "inner_height", "0.5"},
        Refusal{1071, "nan", "0.500000", "emitter", "inner_height", "0.5"}));

// Writes a script with values far from the samples, parses it with the engine, and saves through
// the dialog once for each emitter. The file must then hold every large value, and parsing it
// again must give the same snapshot as before.
TEST_F(CTemplatePageTest, SaveAllWritesBackSystemAndEmitterValuesTheUserDidNotChange)
{
    // Values a content author may choose far outside what the samples use.
    const std::string file = "wide.particle", name = "editor/widesystem";
    const std::string text = "particle_system editor/widesystem\n{\n\tquota 20000\n\tmaterial Quor/Customize/Bubble\n"
                             "\tparticle_width 500\n\tparticle_height 300\n\titeration_interval 20\n"
                             "\tnonvisible_update_timeout 200000\n"
                             "\temitter Box\n\t{\n\t\tangle 720\n\t\temission_rate 50000\n\t\tvelocity 5000\n"
                             "\t\ttime_to_live 200000\n\t\tduration 150000\n\t\trepeat_delay 120000\n"
                             "\t\tposition 5000 -5000 2000\n\t\twidth 500\n\t\theight -20\n\t\tdepth 3000\n\t}\n"
                             "\temitter Ring\n\t{\n\t\tangle -90\n\t\tvelocity_min -5000\n\t\tvelocity_max -4000\n"
                             "\t\ttime_to_live_min 0.5\n\t\ttime_to_live_max 2\n\t\tinner_width 0.75\n\t}\n}\n";
    {
        // The script is written to disk before the dialog is made, so the dialog finds the file
        // and saves over it.
        std::ofstream out(ScriptPath(file), std::ios::binary);
        out << text;
    }
    ParseWithEngine(text, file);
    ASSERT_NE(Template(name), nullptr);
    const auto before = editortest::Snapshot(Template(name));

    CParticleEditorDialog dialog(CTemplatePage::Options{}, ParticleEditorLinks::Client());
    const auto scripts = dialog.ScriptList()->findItems(QString::fromStdString(file), Qt::MatchExactly);
    ASSERT_EQ(scripts.size(), 1);
    dialog.ScriptList()->setCurrentItem(scripts.front());
    dialog.TemplateList()->setCurrentItem(
        dialog.TemplateList()->findItems(QString::fromStdString(name), Qt::MatchExactly).front());
    // Save All applies the system values and the emitter shown: each emitter in turn.
    for (int index = 0; index < Template(name)->getNumEmitters(); ++index)
    {
        // Save All applies only the emitter shown, so each one is shown and saved in turn.
        dialog.Page().ShowEmitter(index);
        dialog.OnSaveAll();
    }
    const std::string saved = ReadFile(ScriptPath(file));
    for (const char* value : {"20000", "500", "200000", "720", "50000", "5000", "150000", "3000", "-5000"})
        EXPECT_NE(saved.find(value), std::string::npos) << value << " is not in\n" << saved;
    ParseWithEngine(saved, file);
    ASSERT_NE(Template(name), nullptr);
    EXPECT_EQ(editortest::Snapshot(Template(name)), before);
}

// "nan" typed into the rate row is shown and applied as "0", and the saved file contains no "nan"
// and parses back with a rate of "0".
TEST_F(CTemplatePageTest, SaveAllWritesNoNanTypedIntoAnAffectorRow)
{
    const std::string file = "quor_bath.particle", name = "Quor/Customize/bathpp";
    CParticleEditorDialog dialog(CTemplatePage::Options{}, ParticleEditorLinks::Client());
    dialog.ScriptList()->setCurrentItem(
        dialog.ScriptList()->findItems(QString::fromStdString(file), Qt::MatchExactly).front());
    dialog.TemplateList()->setCurrentItem(
        dialog.TemplateList()->findItems(QString::fromStdString(name), Qt::MatchExactly).front());
    auto edit = [&dialog](int id) { return dialog.Page().findChild<QLineEdit*>(QString("c%1").arg(id)); };
    auto label = [&dialog](int id) { return dialog.Page().findChild<QLabel*>(QString("c%1").arg(id)); };
    ASSERT_EQ(label(1028)->text(), "rate");

    edit(1013)->setText("nan");
    dialog.OnSaveAll();
    EXPECT_EQ(edit(1013)->text(), "0");
    EXPECT_EQ(Template(name)->getAffector(0)->getParameter("rate"), "0");
    const std::string saved = ReadFile(ScriptPath(file));
    EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
    ParseWithEngine(saved, file);
    ASSERT_NE(Template(name), nullptr);
    EXPECT_EQ(Template(name)->getAffector(0)->getParameter("rate"), "0");
}

/// A text typed into the first row of an affector and the text that reaches the affector.
struct AffectorRow
{
    const char* type;
    const char* typed;
    // The text the edit shows after apply, and the text given to a fresh affector for comparison.
    const char* applied;
};

class CTemplatePageAffectorRowTest : public CTemplatePageTest, public testing::WithParamInterface<AffectorRow>
{
};

// A finite typed row is applied unchanged, and a non-finite word becomes "0". The affector is
// compared with a fresh one of the same type set from the expected text, so the engine's own
// conversion is the same on both sides. The parameter name is taken from the row's label c1028.
TEST_P(CTemplatePageAffectorRowTest, AFiniteNumberIsAppliedAsTypedAndOneThatIsNotAsZero)
{
    const AffectorRow& row = GetParam();
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/rows", "x");
    sys->addEmitter("Point");
    Ogre::ParticleAffector* affector = sys->addAffector(row.type);
    page->ShowTemplate("editor/rows");
    const std::string parameter = Label(1028)->text().toStdString();
    Type(1013, row.typed);
    page->ApplyTemplateValues();
    EXPECT_EQ(Edit(1013)->text(), row.applied);
    // The affector holds what the engine makes of the applied text.
    Ogre::ParticleAffector* reference =
        Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/reference", "x")->addAffector(row.type);
    reference->setParameter(parameter, row.applied);
    EXPECT_EQ(affector->getParameter(parameter), reference->getParameter(parameter));
}

// Rows with several numbers replace only the non-finite ones, as in "0 nan 1e9" to "0 0 1e9".
// Large finite values such as "1e30" and "-1e9" pass as typed.
INSTANTIATE_TEST_SUITE_P(
    Rows, CTemplatePageAffectorRowTest,
    testing::Values(AffectorRow{"Scaler", "nan", "0"}, AffectorRow{"Scaler", "-1e9", "-1e9"},
                    AffectorRow{"Scaler", "0.3", "0.3"}, AffectorRow{"Scaler", "1e39", "0"},
                    AffectorRow{"ColourFader", "inf", "0"}, AffectorRow{"ColourFader", "-250", "-250"},
                    AffectorRow{"LinearForce", "0 nan 1e9", "0 0 1e9"}, AffectorRow{"LinearForce", "1 -2 3", "1 -2 3"},
                    AffectorRow{"Rotator", "-nan", "0"}, AffectorRow{"Rotator", "7200", "7200"},
                    AffectorRow{"ColourFader2", "1e30", "1e30"}, AffectorRow{"ColourInterpolator", "2", "2"},
                    AffectorRow{"DeflectorPlane", "0 nan 0", "0 0 0"}, AffectorRow{"DirectionRandomiser", "-5", "-5"}));

// Like the system and emitter test, but for affectors: each affector is shown and saved in turn,
// because Save All applies only the affector shown.
TEST_F(CTemplatePageTest, SaveAllWritesBackAffectorValuesTheUserDidNotChange)
{
    // Values a content author may choose that lie far outside what the samples use.
    const std::string file = "wide.particle", name = "editor/wide";
    const std::string text = "particle_system editor/wide\n{\n\tquota 50\n\tmaterial Quor/Customize/Bubble\n"
                             "\temitter Point\n\t{\n\t\temission_rate 5\n\t}\n"
                             "\taffector Scaler\n\t{\n\t\trate 500\n\t}\n"
                             "\taffector ColourFader\n\t{\n\t\tred -250\n\t\talpha 3\n\t}\n"
                             "\taffector Rotator\n\t{\n\t\trotation_speed_range_start 7200\n"
                             "\t\trotation_range_end 720\n\t}\n"
                             "\taffector ColourInterpolator\n\t{\n\t\ttime0 0\n\t\tcolour0 2 0 0 1\n"
                             "\t\ttime1 1.5\n\t\tcolour1 0 0 0 0\n\t}\n"
                             "\taffector DirectionRandomiser\n\t{\n\t\trandomness 5000\n\t\tscope 2\n\t}\n}\n";
    {
        std::ofstream out(ScriptPath(file), std::ios::binary);
        out << text;
    }
    ParseWithEngine(text, file);
    ASSERT_NE(Template(name), nullptr);
    const auto before = editortest::Snapshot(Template(name));

    CParticleEditorDialog dialog(CTemplatePage::Options{}, ParticleEditorLinks::Client());
    const auto scripts = dialog.ScriptList()->findItems(QString::fromStdString(file), Qt::MatchExactly);
    ASSERT_EQ(scripts.size(), 1);
    dialog.ScriptList()->setCurrentItem(scripts.front());
    dialog.TemplateList()->setCurrentItem(
        dialog.TemplateList()->findItems(QString::fromStdString(name), Qt::MatchExactly).front());
    // Save All applies the affector shown: each in turn.
    for (int index = 0; index < Template(name)->getNumAffectors(); ++index)
    {
        dialog.Page().ShowAffector(index);
        dialog.OnSaveAll();
    }
    const std::string saved = ReadFile(ScriptPath(file));
    for (const char* value : {"500", "-250", "7200", "720", "5000"})
        EXPECT_NE(saved.find(value), std::string::npos) << value << " is not in\n" << saved;
    ParseWithEngine(saved, file);
    ASSERT_NE(Template(name), nullptr);
    EXPECT_EQ(editortest::Snapshot(Template(name)), before);
}

// An affector type the page has no rows for keeps the labels of the affector shown before. Showing
// a template that does not exist clears the name field, and applying then writes nothing to any
// template.
TEST_F(CTemplatePageTest, AnUnknownAffectorKeepsTheRowsShownBefore)
{
    Ogre::ParticleSystem* sys = Ogre::ParticleSystemManager::getSingleton().createTemplate("editor/mixed", "x");
    sys->addEmitter("Point");
    sys->addAffector("Scaler");
    sys->addAffector("QuorCompositive");
    page->ShowTemplate("editor/mixed");
    Combo(1011)->setCurrentIndex(1);
    Edit(2050)->setText("x");
    EXPECT_EQ(page->CurrentAffector(), 1);
    EXPECT_EQ(Label(1032)->text(), "QuorCompositive");
    EXPECT_EQ(Label(1028)->text(), "rate");

    page->ShowTemplate("editor/missing");
    EXPECT_TRUE(Edit(1005)->text().isEmpty());
    Type(1001, "5");
    page->ApplyTemplateValues(); // no template: nothing to write
    EXPECT_NE(sys->getParticleQuota(), 5u);
}
} // namespace
