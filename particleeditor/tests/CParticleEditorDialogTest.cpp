#include "particleeditor/CParticleEditorDialog.h"

#include "particleeditor/tests/EditorFixture.h"

#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystemManager.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace
{
class CParticleEditorDialogTest : public editortest::EditorFixture
{
protected:
    QStringList Texts(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    void Choose(QListWidget* list, const std::string& text)
    {
        auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.front());
    }
    /// Save All with a recorded log line.
    ParticleEditorLinks Links()
    {
        ParticleEditorLinks links = ParticleEditorLinks::Client();
        links.log = [this](const std::string& line, const char*) { logged.push_back(line); };
        return links;
    }
    std::vector<std::string> logged;
};

TEST_F(CParticleEditorDialogTest, ListsEachScriptOnceAndTheTemplatesOfTheChosenOne)
{
    std::set<std::string> files;
    for (const auto& [file, name] : editortest::SampleTemplates())
        files.insert(file);
    // Names that begin one another, in any case, are templates of their own.
    auto& manager = Ogre::ParticleSystemManager::getSingleton();
    manager.createTemplate("ABCD", "x")->_notifyOrigin("mine.particle");
    manager.createTemplate("Abc", "x")->_notifyOrigin("mine.particle");

    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    QStringList expected;
    for (const std::string& f : files)
        expected << QString::fromStdString(f);
    expected << "mine.particle";
    expected.sort();
    EXPECT_EQ(Texts(dialog.ScriptList()), expected);

    Choose(dialog.ScriptList(), "mine.particle");
    EXPECT_EQ(Texts(dialog.TemplateList()), (QStringList{"ABCD", "Abc"}));
    EXPECT_EQ(dialog.TemplateList()->currentRow(), -1);

    const auto [file, name] = editortest::SampleTemplates().front();
    Choose(dialog.ScriptList(), file);
    QStringList ofFile;
    for (const auto& [f, n] : editortest::SampleTemplates())
        if (f == file)
            ofFile << QString::fromStdString(n);
    ofFile.sort();
    EXPECT_EQ(Texts(dialog.TemplateList()), ofFile);
    Choose(dialog.TemplateList(), name);
    EXPECT_EQ(dialog.Page().findChild<QLineEdit*>("c1005")->text().toStdString(), name);
}

TEST_F(CParticleEditorDialogTest, TemplatesFromNoScriptFileGiveNoEmptyEntryBesideTheScripts)
{
    auto& manager = Ogre::ParticleSystemManager::getSingleton();
    manager.createTemplate("zz/unsaved", "x"); // made in the program, from no script file
    manager.createTemplate("Ab", "x")->_notifyOrigin("MINE.particle");
    manager.createTemplate("Abc", "x")->_notifyOrigin("mine.particle");
    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    const QStringList scripts = Texts(dialog.ScriptList());
    EXPECT_FALSE(scripts.contains(QString())) << scripts.join('|').toStdString();
    // A script file whose name begins another's, in another case, holds templates of its own.
    EXPECT_TRUE(scripts.contains("MINE.particle"));
    EXPECT_TRUE(scripts.contains("mine.particle"));
    Choose(dialog.ScriptList(), "MINE.particle");
    EXPECT_EQ(Texts(dialog.TemplateList()), QStringList{"Ab"});
}

TEST_F(CParticleEditorDialogTest, SaveAllKeepsTheFilesModeAndWritesNoParameterWithoutAValue)
{
    const auto [file, name] = editortest::SampleTemplates().front();
    const std::string path = ScriptPath(file);
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    const mode_t oldMask = ::umask(077); // the client's own files are private: the script keeps its mode all the same
    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    Choose(dialog.ScriptList(), file);
    Choose(dialog.TemplateList(), name);
    dialog.OnSaveAll();
    ::umask(oldMask);
    ASSERT_TRUE(dialog.SaveStatus()->text().startsWith("Saved"));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0644));

    // Every line inside a template is a name and a value.
    std::istringstream saved(ReadFile(path));
    for (std::string line; std::getline(saved, line);)
    {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '{' || line[start] == '}' ||
            line.compare(start, 15, "particle_system") == 0 || line.compare(start, 7, "emitter") == 0 ||
            line.compare(start, 8, "affector") == 0)
            continue;
        EXPECT_NE(line.find_first_not_of(" \t", line.find_first_of(" \t", start)), std::string::npos)
            << "no value: '" << line << "'";
    }
}

TEST_F(CParticleEditorDialogTest, AFailedSaveIsReportedAndTheOldScriptStaysWhole)
{
    const auto [file, name] = editortest::SampleTemplates().front();
    const std::string before = ReadFile(ScriptPath(file));
    std::filesystem::create_directories(ScriptPath(file) + ".tmp/blocker"); // the new file cannot be written

    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    Choose(dialog.ScriptList(), file);
    Choose(dialog.TemplateList(), name);
    dialog.Page().findChild<QLineEdit*>("c1001")->setText("999");
    dialog.OnSaveAll();

    EXPECT_TRUE(dialog.SaveStatus()->text().contains("Could not save"));
    EXPECT_TRUE(dialog.SaveStatus()->text().contains(QString::fromStdString(file)));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(file), std::string::npos);
    EXPECT_EQ(ReadFile(ScriptPath(file)), before);

    std::filesystem::remove_all(ScriptPath(file) + ".tmp");
    dialog.OnSaveAll();
    EXPECT_TRUE(dialog.SaveStatus()->text().startsWith("Saved"));
    EXPECT_NE(ReadFile(ScriptPath(file)).find("999"), std::string::npos);
}

TEST_F(CParticleEditorDialogTest, WithoutAScriptFileNothingIsWritten)
{
    const auto [file, name] = editortest::SampleTemplates().front();
    const std::string before = ReadFile(ScriptPath(file));
    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    dialog.Page().ShowTemplate(name);
    dialog.OnSaveAll();
    EXPECT_TRUE(dialog.SaveStatus()->text().contains("nothing was saved"));
    EXPECT_EQ(ReadFile(ScriptPath(file)), before);
    EXPECT_TRUE(logged.empty());
}
// The script files are listed once, when the editor is made; templates parsed later (after a download) show
// under a script file already listed, while a script file first parsed later stays unlisted.
TEST_F(CParticleEditorDialogTest, ATemplateLoadedLaterIsListedOnlyUnderAScriptFileListedBefore)
{
    auto& manager = Ogre::ParticleSystemManager::getSingleton();
    const auto [file, name] = editortest::SampleTemplates().front();
    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    const QStringList scripts = Texts(dialog.ScriptList());

    manager.createTemplate("Quor/Late/OfAListedFile", "x")->_notifyOrigin(file);
    manager.createTemplate("Quor/Late/OfANewFile", "x")->_notifyOrigin("late.particle");
    Choose(dialog.ScriptList(), file);
    EXPECT_TRUE(Texts(dialog.TemplateList()).contains("Quor/Late/OfAListedFile"));
    EXPECT_FALSE(Texts(dialog.TemplateList()).contains("Quor/Late/OfANewFile"));
    EXPECT_EQ(Texts(dialog.ScriptList()), scripts);
    EXPECT_FALSE(Texts(dialog.ScriptList()).contains("late.particle"));
}

// Save All applies what is shown before it writes, and writes every template of the script file, in the
// engine's order of templates (by name).
TEST_F(CParticleEditorDialogTest, SaveAllAppliesFirstAndWritesEveryTemplateOfTheFileInTheEnginesOrder)
{
    const std::string file = "quor_bath.particle", name = "Quor/Customize/piaopopo";
    std::vector<std::string> ofFile;
    for (const auto& [f, n] : editortest::SampleTemplates())
        if (f == file)
            ofFile.push_back(n);
    ASSERT_GE(ofFile.size(), 3u);
    std::sort(ofFile.begin(), ofFile.end());

    ParticleEditorLinks links = ParticleEditorLinks::Client();
    std::vector<std::string> order;
    const auto write = links.saveScript;
    links.saveScript = [&order, write](const std::string& templateName, const std::string& scriptFile)
    {
        // The quota typed was applied before the file is written.
        order.push_back(
            "save quota=" +
            std::to_string(Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName)->getParticleQuota()));
        return write(templateName, scriptFile);
    };
    CParticleEditorDialog dialog(CTemplatePage::Options{}, links);
    Choose(dialog.ScriptList(), file);
    Choose(dialog.TemplateList(), name);
    dialog.Page().findChild<QLineEdit*>("c1001")->setText("77");
    dialog.OnSaveAll();
    EXPECT_EQ(order, std::vector<std::string>{"save quota=77"});

    std::vector<std::string> written;
    std::istringstream saved(ReadFile(ScriptPath(file)));
    for (std::string line; std::getline(saved, line);)
        if (line.rfind("particle_system ", 0) == 0)
            written.push_back(line.substr(16));
    EXPECT_EQ(written, ofFile);
}

// The editor's road to a client that ended at every start: a negative minimum time to live on the halo's emitter,
// Save All, the effect shown, the next start. The value is refused as a negative single one is; what the file holds
// the engine parses, and a system made from the template runs.
TEST_F(CParticleEditorDialogTest, ANegativeMinimumTimeToLiveIsRefusedAndTheSavedScriptStarts)
{
    const std::string file = "quor_glow.particle", name = "Quor/Customize/YellowAureola";
    CParticleEditorDialog dialog(CTemplatePage::Options{}, Links());
    Choose(dialog.ScriptList(), file);
    Choose(dialog.TemplateList(), name);
    auto* minimum = dialog.Page().findChild<QLineEdit*>("c1096");
    ASSERT_NE(minimum, nullptr);
    minimum->setText("-1");
    dialog.OnSaveAll();
    Ogre::ParticleSystem* halo = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
    EXPECT_FLOAT_EQ(halo->getEmitter(0)->getMinTimeToLive(), 1.2f);

    auto show = [this, &name]
    {
        Ogre::ParticleSystem* live = scene->createParticleSystem("editor-halo", name);
        live->getEmitter(0)->setEmissionRate(100);
        for (int frame = 0; frame < 20; ++frame)
            live->_update(0.05f);
        scene->destroyParticleSystem(live);
    };
    show();
    const std::string saved = ReadFile(ScriptPath(file));
    EXPECT_EQ(saved.find("time_to_live\t-"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("time_to_live_min\t-"), std::string::npos) << saved;
    ParseWithEngine(saved, file);
    ASSERT_NE(Ogre::ParticleSystemManager::getSingleton().getTemplate(name), nullptr);
    show();
}

} // namespace
