#pragma once
#include <stdexcept>
#include <string>
#include <vector>

struct HLFrameServices;
struct PetWindowHooks;
struct PhysicsLinks;

/// A start-up that left joins of the client unmade: a programming error, never the user's.
class UnconnectedHooks : public std::logic_error
{
public:
    explicit UnconnectedHooks(const std::vector<std::string>& missing);
    const std::vector<std::string>& Missing() const { return missing_; }

private:
    std::vector<std::string> missing_;
};

/// The joins the composition root must make, each by name, checked once when the start-up has made them:
/// a hook, link or service left empty stops the start with every missing name, so a forgotten join fails
/// every run of the client and its tests instead of going dead in a user's session.
class CClientWiring
{
public:
    /// Records one join; `connected` false marks it missing.
    void Require(const std::string& name, bool connected);

    /// The pet window's hooks: physics, URL protocol, menu commands, tray notices, the close questions,
    /// the script call and the session end's save.
    void RequireWindowHooks(const PetWindowHooks& hooks);
    /// What the frame listener drives: network, guide, toys, pet, animation, dialogs, window, plug-ins.
    void RequireFrameServices(const HLFrameServices& services);
    /// The physics world's links to the client: the pet window, the tray icon, the toy console, the bubbles,
    /// the rope.
    void RequirePhysicsLinks(const PhysicsLinks& links);

    /// The names of the joins not made, in the order they were required.
    const std::vector<std::string>& Missing() const { return missing_; }
    std::size_t Checked() const { return checked_; }
    /// Throws UnconnectedHooks when a join is missing.
    void Verify() const;

private:
    std::vector<std::string> missing_;
    std::size_t checked_ = 0;
};
