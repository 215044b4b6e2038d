#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CMessageSystem;

namespace Ogre
{
class SceneManager;
}

/// Knows the pet's clickable body parts and names the one under a point of the pet window. Each part is an
/// invisible mesh hung on a bone (so it follows the animation); the part whose world box the ray from the
/// camera through the point enters first wins, earlier parts winning ties.
class BodyPartPicker
{
public:
    /// The pet window's configured size (not its measured client size), width then height.
    using WindowSize = std::function<std::pair<int, int>()>;

    /// Registers the fixed part table; each registration asks the avatar handler, through the bus, to hang the
    /// part's mesh on its bone hidden. The bus outlives the picker.
    explicit BodyPartPicker(CMessageSystem& bus);
    /// The program-wide picker on the program-wide bus (created on first use).
    static BodyPartPicker& Instance();

    /// Posts the attach request for the part's mesh and appends the part.
    void AddPart(const std::string& bone, const std::string& mesh, const std::string& part);
    void SetSceneManager(Ogre::SceneManager* scene) { scene_ = scene; }
    void SetWindowSize(WindowSize size) { windowSize_ = std::move(size); }
    /// The part name at the index; an index at or past the end gives the last part's name.
    std::string GetPartName(unsigned index) const;
    /// The part under the client point (x, y) of the pet window, or empty. Any engine error (a part entity that
    /// does not exist yet, for instance) yields empty and a console line, once until the error changes.
    void PickPart(std::string& part, float x, float y) const;

    const std::vector<std::string>& EntityNames() const { return entityNames_; }

private:
    void LoadPartTable();

    std::vector<std::string> entityNames_;
    std::vector<std::string> partNames_;
    Ogre::SceneManager* scene_ = nullptr;
    CMessageSystem& bus_;
    WindowSize windowSize_;
    mutable std::string lastFailure_; ///< the engine error last reported, so a rub does not flood the console
};
