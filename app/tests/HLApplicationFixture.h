#pragma once
#include "app/window/HLApplication.h"

#include <OGRE/OgreRoot.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hltest
{
/// Records what the application asked of the other subsystems, in order.
class RecordingHooks : public HLApplicationHooks
{
public:
    explicit RecordingHooks(std::shared_ptr<std::vector<std::string>> journal) : journal_(std::move(journal)) {}
    void CreateDog(HLApplication&) override { journal_->push_back("CreateDog"); }
    void DestroyDog() override { journal_->push_back("DestroyDog"); }
    void CreateCareWidget(HLApplication&, const std::string& name) override { journal_->push_back("widget " + name); }
    void LinkPhysics(HLApplication&, Ogre::FrameListener*) override { journal_->push_back("LinkPhysics"); }
    void ReleaseScene(HLApplication&) override
    {
        journal_->push_back(Ogre::Root::getSingletonPtr() ? "ReleaseScene (engine up)" : "ReleaseScene (engine gone)");
    }
    void Disconnect() override { journal_->push_back("Disconnect"); }

private:
    std::shared_ptr<std::vector<std::string>> journal_;
};

/// An install root in a temporary folder: Binaries with the engine's configuration files and Content with a
/// box-shaped pet skinned to a skeleton with the animation "c_Stand", a shadow and a bowl, written by the
/// engine's own serializers. The tests run with Binaries as the working directory, as the client does.
/// Needs an X display (Xvfb); a window manager is started for the suite when none runs.
class HLApplicationFixture : public testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    /// Rewrites plugins.cfg of the test root with these plug-ins.
    static void WritePlugins(const std::vector<std::string>& plugins);

    static std::filesystem::path root_;
    std::filesystem::path previousDirectory_;
    std::shared_ptr<std::vector<std::string>> journal_ = std::make_shared<std::vector<std::string>>();
};
} // namespace hltest
