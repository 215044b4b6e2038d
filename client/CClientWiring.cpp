/*
 * Records each required join by name with whether it is connected, and reports all missing joins
 * together. Require counts every join and appends the name of each unconnected one, so Missing
 * keeps the order of requirement. The three helpers feed fixed tables of names and emptiness tests
 * for the window hooks, frame services and physics links. Verify, called after every requirement,
 * throws one UnconnectedHooks that carries the whole list.
 */
#include "client/CClientWiring.h"

#include "app/frame/HLFrameServices.h"
#include "client/CPetWindowProcedure.h"
#include "physics/PhysicsLinks.h"

namespace
{
// For missing {"a", "b"} the fixed lead is followed by " a b"; an empty list leaves the lead
// alone.
std::string Describe(const std::vector<std::string>& missing)
{
    std::string text = "the client's start-up left these joins unconnected:";
    for (const std::string& name : missing)
        text += " " + name;
    return text;
}
} // namespace

UnconnectedHooks::UnconnectedHooks(const std::vector<std::string>& missing)
    : std::logic_error(Describe(missing)), missing_(missing)
{
}

void CClientWiring::Require(const std::string& name, bool connected)
{
    // Checked counts every join looked at, connected or not; a name required twice is counted and
    // listed twice.
    ++checked_;
    if (!connected)
        missing_.push_back(name);
}

void CClientWiring::RequireWindowHooks(const PetWindowHooks& h)
{
    // Callbacks count as connected when non-empty, the window when its handle is non-zero, and the
    // download server when its string is non-empty.
    const std::pair<const char*, bool> joins[] = {
        {"PetWindowHooks::window", h.window != 0},
        {"PetWindowHooks::physics", static_cast<bool>(h.physics)},
        {"PetWindowHooks::protocol", static_cast<bool>(h.protocol)},
        {"PetWindowHooks::menuCommand", static_cast<bool>(h.menuCommand)},
        {"PetWindowHooks::trayNotification", static_cast<bool>(h.trayNotification)},
        {"PetWindowHooks::petWorking", static_cast<bool>(h.petWorking)},
        {"PetWindowHooks::confirmExitWhileWorking", static_cast<bool>(h.confirmExitWhileWorking)},
        {"PetWindowHooks::exitDialog", static_cast<bool>(h.exitDialog)},
        {"PetWindowHooks::callScript", static_cast<bool>(h.callScript)},
        {"PetWindowHooks::saveSettings", static_cast<bool>(h.saveSettings)},
        {"PetWindowHooks::downloadServer", !h.downloadServer.empty()},
    };
    for (const auto& [name, connected] : joins)
        Require(name, connected);
}

void CClientWiring::RequireFrameServices(const HLFrameServices& s)
{
    // Pointers count as connected when non-null; the jump server must be a non-empty string.
    const std::pair<const char*, bool> joins[] = {
        {"HLFrameServices::plugins", s.plugins != nullptr},
        {"HLFrameServices::network", s.network != nullptr},
        {"HLFrameServices::guide", s.guide != nullptr},
        {"HLFrameServices::toys", s.toys != nullptr},
        {"HLFrameServices::pet", s.pet != nullptr},
        {"HLFrameServices::animation", s.animation != nullptr},
        {"HLFrameServices::ui", s.ui != nullptr},
        {"HLFrameServices::window", s.window != nullptr},
        {"HLFrameServices::jumpServer", !s.jumpServer.empty()},
    };
    for (const auto& [name, connected] : joins)
        Require(name, connected);
}

void CClientWiring::RequirePhysicsLinks(const PhysicsLinks& l)
{
    const std::pair<const char*, bool> joins[] = {
        {"PhysicsLinks::postToMainWindow", static_cast<bool>(l.postToMainWindow)},
        {"PhysicsLinks::selectTrayIcon", static_cast<bool>(l.selectTrayIcon)},
        {"PhysicsLinks::showToyConsole", static_cast<bool>(l.showToyConsole)},
        {"PhysicsLinks::bubbleCount", static_cast<bool>(l.bubbleCount)},
        {"PhysicsLinks::updateBubbles", static_cast<bool>(l.updateBubbles)},
        {"PhysicsLinks::growBubble", static_cast<bool>(l.growBubble)},
        {"PhysicsLinks::clearBubbles", static_cast<bool>(l.clearBubbles)},
        {"PhysicsLinks::makeRope", static_cast<bool>(l.makeRope)},
    };
    for (const auto& [name, connected] : joins)
        Require(name, connected);
}

void CClientWiring::Verify() const
{
    // Nothing missing means no throw, even when no join was required at all.
    if (!missing_.empty())
        throw UnconnectedHooks(missing_);
}
