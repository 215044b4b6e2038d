/*
 * Tests how the widget manager routes window messages and frame calls. Each ProbeWidget records
 * its calls, tagged with its name, in a vector shared with the fixture and returns answers the
 * test can change. The fixture registers two probes in a fixed order. The tests check these rules:
 * input and frameStarted reach only the active widget; only messages in the mouse and key ranges
 * are handled, and the widget's bool becomes 1 or 0; the widget named "ParticleEffectManager"
 * receives frameRenderingQueued on every frame; name lookup is exact and the first registration
 * wins; DestroyWidgets empties the manager and clears the active widget.
 */
#include "presentation/CPetWidgetManager.h"

#include "presentation/CPetWidget.h"

#include <OGRE/OgreFrameListener.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// Answers the messages of one kind and notes every call it gets.
class ProbeWidget : public CPetWidget
{
public:
    // The base is built with two null pointers; calls_ refers to the fixture's vector, so that
    // vector must outlive the widget.
    ProbeWidget(std::string name, std::vector<std::string>& calls) : CPetWidget(nullptr, nullptr), calls_(calls)
    {
        SetName(std::move(name));
    }
    bool OnMouseMessage(HWND, UINT, WPARAM, LPARAM) override
    {
        calls_.push_back(GetName() + ".mouse");
        return usesMouse;
    }
    bool OnKeyMessage(HWND, UINT, WPARAM, LPARAM) override
    {
        calls_.push_back(GetName() + ".key");
        return usesKeys;
    }
    bool OnOtherMessage(HWND, UINT, WPARAM, LPARAM) override
    {
        calls_.push_back(GetName() + ".other");
        // Always returns true, so any routing to this handler would show up in calls_; the range
        // test expects no such call.
        return true;
    }
    // Records nothing, so the only visible effect of frameStarted is its return value.
    bool frameStarted(const Ogre::FrameEvent&) override { return takesFrame; }
    bool frameRenderingQueued(const Ogre::FrameEvent&) override
    {
        calls_.push_back(GetName() + ".queued");
        return true;
    }
    // Default answers: the widget uses mouse messages, lets key messages pass on, and accepts
    // frames.
    bool usesMouse = true;
    bool usesKeys = false;
    bool takesFrame = true;

private:
    std::vector<std::string>& calls_;
};

class CPetWidgetManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto care = std::make_unique<ProbeWidget>("ParticleEffectManager", calls_);
        auto foam = std::make_unique<ProbeWidget>("FoamParticleEffectManager", calls_);
        // The raw pointers are taken before ownership moves into the manager; they stay valid
        // until DestroyWidgets.
        care_ = care.get();
        foam_ = foam.get();
        manager_.AddWidget(std::move(care));
        manager_.AddWidget(std::move(foam));
    }

    // Declared before manager_, so it is destroyed after the manager and the widgets that hold a
    // reference to it.
    std::vector<std::string> calls_;
    CPetWidgetManager manager_;
    ProbeWidget* care_ = nullptr;
    ProbeWidget* foam_ = nullptr;
    Ogre::FrameEvent event_{};
};

TEST_F(CPetWidgetManagerTest, WithoutActiveWidgetNothingIsTaken)
{
    EXPECT_EQ(manager_.ProcessMessage(1, WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(manager_.ProcessMessage(1, WM_KEYDOWN, 0, 0), 0);
    // With no active widget, both frame calls return false.
    EXPECT_FALSE(manager_.frameStarted(event_));
    EXPECT_FALSE(manager_.frameRenderingQueued(event_));
    // The one recorded call shows that "ParticleEffectManager" is given frameRenderingQueued even
    // though no widget is active, and that its true answer does not become the manager's result.
    EXPECT_EQ(calls_, std::vector<std::string>{"ParticleEffectManager.queued"});
}

TEST_F(CPetWidgetManagerTest, ActiveWidgetGetsMouseAndKeysByRange)
{
    manager_.SetActiveWidget("FoamParticleEffectManager");
    struct Case
    {
        UINT message;
        int used;
        const char* call;
    };
    // Each case lists a message, the expected return (the active widget's bool as 1 or 0), and the
    // single call expected, or none.
    const Case cases[] = {
        {0x200, 1, "FoamParticleEffectManager.mouse"}, // first mouse message
        {0x20E, 1, "FoamParticleEffectManager.mouse"}, // last mouse message
        {0x100, 0, "FoamParticleEffectManager.key"},   // a key it does not use goes on
        {0x109, 0, "FoamParticleEffectManager.key"},
        {0x20F, 0, nullptr}, // outside both ranges: no handler, not even the one for other messages
        {0x0FF, 0, nullptr},
        {WM_QUERYENDSESSION, 0, nullptr},
        {WM_CLOSE, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        calls_.clear();
        EXPECT_EQ(manager_.ProcessMessage(1, c.message, 0, 0), c.used);
        EXPECT_EQ(calls_, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    // With usesKeys set, the same kind of key message is now reported as used.
    foam_->usesKeys = true;
    EXPECT_EQ(manager_.ProcessMessage(1, WM_KEYDOWN, 0, 0), 1);
}

TEST_F(CPetWidgetManagerTest, FrameCallsGoToTheActiveWidgetAndCareEffectsAlwaysQueue)
{
    manager_.SetActiveWidget("FoamParticleEffectManager");
    EXPECT_TRUE(manager_.frameStarted(event_));
    EXPECT_TRUE(manager_.frameRenderingQueued(event_));
    // "ParticleEffectManager" is queued first and then the active widget.
    EXPECT_EQ(calls_, (std::vector<std::string>{"ParticleEffectManager.queued", "FoamParticleEffectManager.queued"}));

    calls_.clear();
    manager_.SetActiveWidget("ParticleEffectManager");
    manager_.frameRenderingQueued(event_);
    // When "ParticleEffectManager" is itself active, it is queued twice: once as the always-queued
    // widget and once as the active one.
    EXPECT_EQ(calls_, (std::vector<std::string>{"ParticleEffectManager.queued", "ParticleEffectManager.queued"}));
}

TEST_F(CPetWidgetManagerTest, LookupIsExactAndUnknownNamesClearTheActiveWidget)
{
    EXPECT_EQ(manager_.FindWidget("ParticleEffectManager"), care_);
    // The lookup is case-sensitive, so the lowercase name finds nothing.
    EXPECT_EQ(manager_.FindWidget("particleeffectmanager"), nullptr);
    manager_.SetActiveWidget("FoamParticleEffectManager");
    EXPECT_EQ(manager_.GetActiveWidget(), foam_);
    // A prefix of a registered name does not match, and an unmatched name clears the active widget
    // rather than keeping it.
    manager_.SetActiveWidget("Foam");
    EXPECT_EQ(manager_.GetActiveWidget(), nullptr);
    manager_.SetActiveWidget("FoamParticleEffectManager");
    manager_.SetActiveWidget("");
    EXPECT_EQ(manager_.GetActiveWidget(), nullptr);

    // A second widget of the same name is never found; a null registration is ignored.
    auto twinWidget = std::make_unique<ProbeWidget>("ParticleEffectManager", calls_);
    ProbeWidget* twin = twinWidget.get();
    manager_.AddWidget(std::move(twinWidget));
    // A null registration is dropped, so the count below is 3, not 4.
    manager_.AddWidget(nullptr);
    EXPECT_EQ(manager_.FindWidget("ParticleEffectManager"), care_);
    EXPECT_EQ(manager_.GetWidgetCount(), 3);
    EXPECT_EQ(manager_.GetWidgetAt(0), care_);
    // Indices follow registration order, so the twin added third sits at index 2.
    EXPECT_EQ(manager_.GetWidgetAt(2), twin);
    // Both ends out of range, -1 and 3, return null rather than failing.
    EXPECT_EQ(manager_.GetWidgetAt(-1), nullptr);
    EXPECT_EQ(manager_.GetWidgetAt(3), nullptr);

    manager_.SetActiveWidget("FoamParticleEffectManager");
    // Destroying while a widget is active also clears the active widget; care_ and foam_ must not
    // be used after this.
    manager_.DestroyWidgets();
    EXPECT_EQ(manager_.GetWidgetCount(), 0);
    EXPECT_EQ(manager_.GetActiveWidget(), nullptr);
    EXPECT_EQ(manager_.ProcessMessage(1, WM_LBUTTONDOWN, 0, 0), 0);
}
} // namespace
