#pragma once
#include "behaviour/ScriptDesktop.h"
#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace behaviourtest
{
/// A random source that answers with the values the test queued, then with 0.
class ScriptedRandom : public hl::IRandom
{
public:
    int next() override
    {
        if (values.empty())
            return 0;
        const int value = values.front();
        values.pop_front();
        return value;
    }
    void seed(std::uint32_t) override {}
    std::deque<int> values;
};

/// A desktop of fixed size that counts exit requests.
class FakeDesktop : public ScriptDesktop
{
public:
    explicit FakeDesktop(int* exitRequests) : exitRequests_(exitRequests) {}
    Ogre::Vector2 DesktopWindowSize() override { return {1920, 1080}; }
    Ogre::Vector2 ScreenSize() override { return {1600, 900}; }
    void PostExitRequest() override { ++*exitRequests_; }

private:
    int* exitRequests_;
};

/// Collects the lines written to the engine log while it lives.
class EngineLogCapture : public Ogre::LogListener
{
public:
    EngineLogCapture()
    {
        Ogre::Log* log = manager_.createLog("behaviour-tests.log", true, false, true);
        log->addListener(this);
    }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool, const Ogre::String&,
                       bool&) override
    {
        lines.push_back(message);
        levels.push_back(level);
    }
    std::vector<std::string> lines;
    std::vector<Ogre::LogMessageLevel> levels;

private:
    Ogre::LogManager manager_;
};

/// Empties the program-wide bus and returns what was queued, oldest first.
inline std::vector<ActionMessage> DrainMessages()
{
    std::vector<ActionMessage> messages;
    CMessageSystem& bus = CMessageSystem::Instance();
    while (bus.QueueLength() > 0)
    {
        ParamList params;
        const int id = bus.PopFront(params);
        messages.emplace_back(id, params);
    }
    return messages;
}

inline std::string FixtureFolder(const std::string& name)
{
    const char* source = std::getenv("HL_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/behaviour/tests/fixtures/" + name;
}

/// A fresh script host on a fixture folder, with a recorded message box, a scripted random source and
/// a fake desktop in force.
class ScriptHostTest : public ::testing::Test
{
protected:
    explicit ScriptHostTest(const std::string& folder = "listing") : services_(MakeServices())
    {
        DrainMessages();
        host.SetScriptFolder(FixtureFolder(folder));
        host.SetDesktop(std::make_unique<FakeDesktop>(&exitRequests));
        host.Init();
    }
    ~ScriptHostTest() override { DrainMessages(); }

    /// Runs Lua text that the test relies on; a failure stops the test.
    void Run(const std::string& text) { ASSERT_TRUE(host.DoString(text)) << text; }

    hl::RecordingMessageBox boxes;
    ScriptedRandom random;
    int exitRequests = 0;
    scriptLoader host;

private:
    hl::Services MakeServices()
    {
        hl::Services services = hl::Services::current();
        services.messageBox = &boxes;
        services.random = &random;
        return services;
    }
    hl::ScopedServices services_;
};
} // namespace behaviourtest
