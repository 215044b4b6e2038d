// The start-up check of the client's joins: each hook, link and frame service the client must connect is
// named, and one left unset stops the start with its name.
#include "client/CClientWiring.h"

#include "app/frame/HLFrameServices.h"
#include "client/CPetWindowProcedure.h"
#include "physics/NxBody.h"
#include "physics/PhysicsLinks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Every field the suite checks is given a usable value here: window 7 (not zero), a callable for
// each hook and a non-empty downloadServer. Each parameterised case then unsets exactly one of
// them, so a single name in Missing() can only come from that one field.
PetWindowHooks ConnectedHooks()
{
    PetWindowHooks h;
    h.window = 7;
    h.physics = [](UINT, WPARAM, LPARAM) {};
    h.protocol = [](HWND, const std::string&) {};
    h.menuCommand = [](unsigned) {};
    h.trayNotification = [](WPARAM, LPARAM) {};
    h.petWorking = [] { return false; };
    h.confirmExitWhileWorking = [] { return true; };
    h.exitDialog = [] { return 1; };
    h.callScript = [](const std::string&) {};
    h.saveSettings = [] {};
    // Only its being non-empty matters here; the case for this field empties it with clear().
    h.downloadServer = "http://127.0.0.1:1";
    return h;
}

// Sets all eight PhysicsLinks callbacks. That count of eight is the 8 in the all-joins test's
// expected Checked() of 11 + 8 + 1.
PhysicsLinks ConnectedLinks()
{
    PhysicsLinks l;
    l.postToMainWindow = [](UINT, WPARAM, LPARAM) { return true; };
    l.selectTrayIcon = [] {};
    l.showToyConsole = [](bool) {};
    l.bubbleCount = [] { return 0; };
    l.updateBubbles = [] {};
    l.growBubble = [](bool) {};
    l.clearBubbles = [] {};
    // The callable gives back a null body, yet the link counts as connected. The all-joins test
    // passes with it, so being set is what the check sees.
    l.makeRope = [](PxScene*, OGRE3DRenderSystem*, Ogre::SceneManager*) { return std::unique_ptr<NxBody>(); };
    return l;
}

// The qualified name that Missing() and the exception text must carry, paired with a mutator that
// clears just that field.
struct UnsetHook
{
    const char* name;
    std::function<void(PetWindowHooks&)> unset;
};

class CClientWiringTest : public ::testing::TestWithParam<UnsetHook>
{
};

// The links are complete, so they add nothing to Missing(), which must hold exactly the one unset
// hook. Verify() must then throw UnconnectedHooks whose what() contains that name.
TEST_P(CClientWiringTest, AnUnsetWindowHookStopsTheStartWithItsName)
{
    PetWindowHooks hooks = ConnectedHooks();
    GetParam().unset(hooks);
    CClientWiring wiring;
    wiring.RequireWindowHooks(hooks);
    wiring.RequirePhysicsLinks(ConnectedLinks());
    EXPECT_EQ(wiring.Missing(), std::vector<std::string>{GetParam().name});
    try
    {
        wiring.Verify();
        // Reached only if Verify() returned normally. An exception of another type is not caught
        // here and fails the test through gtest instead.
        ADD_FAILURE() << "an unset hook passed the check";
    }
    catch (const UnconnectedHooks& e)
    {
        EXPECT_NE(std::string(e.what()).find(GetParam().name), std::string::npos) << e.what();
    }
}

// Eleven cases, one per hook field. window is unset by 0, downloadServer by clear() and each
// callback by nullptr, so zero, empty and null all count as unset.
INSTANTIATE_TEST_SUITE_P(
    WindowHooks, CClientWiringTest,
    ::testing::Values(
        UnsetHook{"PetWindowHooks::window", [](PetWindowHooks& h) { h.window = 0; }},
        UnsetHook{"PetWindowHooks::physics", [](PetWindowHooks& h) { h.physics = nullptr; }},
        UnsetHook{"PetWindowHooks::protocol", [](PetWindowHooks& h) { h.protocol = nullptr; }},
        UnsetHook{"PetWindowHooks::menuCommand", [](PetWindowHooks& h) { h.menuCommand = nullptr; }},
        UnsetHook{"PetWindowHooks::trayNotification", [](PetWindowHooks& h) { h.trayNotification = nullptr; }},
        UnsetHook{"PetWindowHooks::petWorking", [](PetWindowHooks& h) { h.petWorking = nullptr; }},
        UnsetHook{"PetWindowHooks::confirmExitWhileWorking",
                  [](PetWindowHooks& h) { h.confirmExitWhileWorking = nullptr; }},
        UnsetHook{"PetWindowHooks::exitDialog", [](PetWindowHooks& h) { h.exitDialog = nullptr; }},
        UnsetHook{"PetWindowHooks::callScript", [](PetWindowHooks& h) { h.callScript = nullptr; }},
        UnsetHook{"PetWindowHooks::saveSettings", [](PetWindowHooks& h) { h.saveSettings = nullptr; }},
        UnsetHook{"PetWindowHooks::downloadServer", [](PetWindowHooks& h) { h.downloadServer.clear(); }}));

// With every join made, Checked() counts 11 hooks, 8 links and the one named requirement, which is
// 20. Frame services are never required here, so they add no checks.
TEST(CClientWiringJoinsTest, EveryJoinMadePassesTheCheck)
{
    CClientWiring wiring;
    wiring.RequireWindowHooks(ConnectedHooks());
    wiring.RequirePhysicsLinks(ConnectedLinks());
    wiring.Require("CClientMenus", true);
    EXPECT_TRUE(wiring.Missing().empty());
    EXPECT_NO_THROW(wiring.Verify());
    EXPECT_EQ(wiring.Checked(), 11u + 8u + 1u);
}

// Missing() lists names in the order of the Require calls: the link first, then the nine services
// of a default HLFrameServices (all unset), then the named requirement. No window hooks are
// required, so none appear.
TEST(CClientWiringJoinsTest, UnsetPhysicsLinksAndFrameServicesAreEachNamed)
{
    PhysicsLinks links = ConnectedLinks();
    links.showToyConsole = nullptr; // the double click on a toy body would show nothing
    CClientWiring wiring;
    wiring.RequirePhysicsLinks(links);
    wiring.RequireFrameServices(HLFrameServices{});
    // A false flag records this name as missing, so it comes last in the expected list.
    wiring.Require("CClientMenus", false);
    const std::vector<std::string> expected = {"PhysicsLinks::showToyConsole",
                                               "HLFrameServices::plugins",
                                               "HLFrameServices::network",
                                               "HLFrameServices::guide",
                                               "HLFrameServices::toys",
                                               "HLFrameServices::pet",
                                               "HLFrameServices::animation",
                                               "HLFrameServices::ui",
                                               "HLFrameServices::window",
                                               "HLFrameServices::jumpServer",
                                               "CClientMenus"};
    EXPECT_EQ(wiring.Missing(), expected);
    EXPECT_THROW(wiring.Verify(), UnconnectedHooks);
}
} // namespace
