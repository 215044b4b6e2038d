/*
 * Builds the shared harness for the particle editor tests: a temporary install root holding copies
 * of the sample scripts, an engine root with the particle types and the plug-in, and a widget
 * toolkit. SetUp copies the samples and moves the working directory into Binaries before it brings
 * up the engine, and it registers the copied folder as a resource location only after every type
 * is in place. TearDown releases the plug-in before the engine, and it restores the working
 * directory before it removes the temporary folder. The free helpers list the sample templates and
 * flatten a system's parameters into lines that can be compared.
 */
#include "particleeditor/tests/EditorFixture.h"

#include "particlefx/QuorFoamTypeRegistry.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"

#include <OGRE/OgreControllerManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreParticleAffector.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreParticleSystemRenderer.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreScriptCompiler.h>

#include <QApplication>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace editortest
{
namespace
{
std::string SampleFolder()
{
    const char* source = std::getenv("HL_SOURCE_DIR");
    // The environment variable overrides the compiled default.
    return std::string(source ? source : HL_SOURCE_DIR_DEFAULT) + "/content/particle";
}

Ogre::DataStreamPtr TextStream(const std::string& text, const std::string& name)
{
    // The stream allocates its own buffer, so the copy keeps it independent of the lifetime of
    // text.
    auto* stream = OGRE_NEW Ogre::MemoryDataStream(name, text.size(), true);
    std::memcpy(stream->getPtr(), text.data(), text.size());
    return Ogre::DataStreamPtr(stream);
}

void EnsureToolkit()
{
    // Only the first fixture of the program creates the application, so the screen setup is chosen
    // once.
    if (QApplication::instance())
        return;
    if (!std::getenv("DISPLAY"))
    {
        // The editor gives its names the room its screen leaves: offscreen, the screen is the test display's.
        const std::string config = testing::TempDir() + "/particleeditor-screen.json";
        std::ofstream(config) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                  "logicalDpi": 96, "logicalBaseDpi": 96}]})";
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str());
    }
    // These are static because the application keeps argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "particleeditor-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the test program
}
} // namespace

std::vector<std::pair<std::string, std::string>> SampleTemplates()
{
    std::vector<std::pair<std::string, std::string>> found;
    // For a line "  particle_system editor/fire" this captures "editor/fire"; the header must
    // begin its line.
    const std::regex header(R"(^\s*particle_system\s+(\S+))");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(SampleFolder()))
        if (entry.path().extension() == ".particle")
            files.push_back(entry.path());
    // Sorting makes the order deterministic, since the directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, header))
                found.emplace_back(file.filename().string(), match[1]);
    }
    return found;
}

std::vector<std::string> Snapshot(const Ogre::ParticleSystem* system)
{
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& owner, const Ogre::StringInterface* object)
    {
        // Each value is read back as a string, so the snapshots of two systems compare line by
        // line.
        for (const Ogre::ParameterDef& def : object->getParameters())
            lines.push_back(owner + " " + def.name + "=" + object->getParameter(def.name));
    };
    add("system", system);
    add("renderer", system->getRenderer());
    for (unsigned short i = 0; i < system->getNumEmitters(); ++i)
        add("emitter " + system->getEmitter(i)->getType(), system->getEmitter(i));
    for (unsigned short i = 0; i < system->getNumAffectors(); ++i)
        add("affector " + system->getAffector(i)->getType(), system->getAffector(i));
    return lines;
}

EditorFixture::EditorFixture() = default;
EditorFixture::~EditorFixture() = default;

void EditorFixture::SetUp()
{
    EnsureToolkit();
    char cwd[4096];
    // If this assertion fails, SetUp returns and oldCwd stays empty, which TearDown checks.
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    oldCwd = cwd;
    temp = std::make_unique<hltest::TempFolder>("particleeditor");
    rootDir = temp->Path();
    fs::create_directories(rootDir + "/Binaries");
    fs::create_directories(rootDir + "/Content/particle");
    for (const auto& entry : fs::directory_iterator(SampleFolder()))
        fs::copy_file(entry.path(), rootDir + "/Content/particle/" + entry.path().filename().string());
    // The relative paths of the plug-in's writer resolve from Binaries.
    ASSERT_EQ(0, chdir((rootDir + "/Binaries").c_str()));

    engine = std::make_unique<hltest::OgreTestRoot>("particleeditor-test.log");
    root = &engine->Root();
    textures = std::make_unique<Ogre::DefaultTextureManager>();
    root->loadPlugin(std::string(HL_OGRE_PLUGIN_DIR) + "/Plugin_ParticleFX");
    Ogre::ParticleSystemManager::getSingleton()._initialise();
    // A manager is created only if none exists, so the fixture owns it only in that case.
    if (!Ogre::ControllerManager::getSingletonPtr())
        controllers = std::make_unique<Ogre::ControllerManager>();
    Quor::QuorFoamTypeRegistry::ensureRegistered();
    scene = root->createSceneManager();
    plugin = std::make_unique<Quor::QuorParticleSystem>(scene);
    // The folder is added last, so the samples are parsed with every particle type already
    // registered.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(rootDir + "/Content/particle", "FileSystem");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

void EditorFixture::TearDown()
{
    // The plug-in holds the scene manager created by the root, so it goes before the engine.
    plugin.reset();
    textures.reset();
    root = nullptr;
    engine.reset();
    controllers.reset();
    if (!oldCwd.empty())
        EXPECT_EQ(0, chdir(oldCwd.c_str()));
    // The folder is removed last, after the working directory has left it.
    temp.reset();
}

std::string EditorFixture::ScriptPath(const std::string& file) const
{
    return rootDir + "/Content/particle/" + file;
}

std::string EditorFixture::ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes unchanged, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void EditorFixture::ParseWithEngine(const std::string& text, const std::string& name)
{
    // Clearing the templates first means only this text defines them, and its names cannot clash
    // with earlier parses.
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates(true);
    Ogre::DataStreamPtr stream = TextStream(text, name);
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
}

void EditorFixture::ParseWithPlugin(const std::string& text, const std::string& name)
{
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates(true);
    plugin->getParticleEffectManager()->_parseStream(TextStream(text, name));
}
} // namespace editortest
