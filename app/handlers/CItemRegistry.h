#pragma once
#include "behaviour/LuaTableReader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMessageSystem;
class scriptLoader;

/// The wearable items the scripts declare: the bone slots (script table "bone"; a category is an index
/// into them), the mesh of each item id and the content files of each mesh (table "item"). It decides which
/// mesh is worn on which slot and posts the attach (40) and detach (41) messages the avatar handler carries
/// out; a timed wear takes every item off when it runs out.
class CItemRegistry
{
public:
    /// Null means the program-wide bus.
    explicit CItemRegistry(CMessageSystem* bus = nullptr);

    /// The program-wide registry (created on first use, empty until Build).
    static CItemRegistry& Instance();

    /// Empties the tables and fills them from the script tables "bone" and "item".
    void Build(const scriptLoader& scripts);

    bool Lookup(int category, std::string& bone, std::uint32_t itemId, std::string& mesh) const;
    void GetMeshFiles(std::vector<std::string>& out, const std::string& mesh) const;
    void GetWornMesh(std::string& out, const std::string& bone) const;
    bool Wear(const std::string& bone, const std::string& mesh, float seconds);
    bool TakeOff(const std::string& bone);
    bool WearTimed(int category, std::uint32_t itemId, float seconds);
    bool TakeOffCategory(int category);
    void TakeOffAll();
    void ClearWorn();
    /// Counts a timed wear down; when it runs out every slot is emptied and the server hears action 4.
    void Update(float dt);

    void AddBoneSlot(const std::string& bone);
    void AddItem(std::uint32_t id, const std::string& mesh, const std::vector<std::string>& files);
    /// `count` file names follow as NUL-terminated byte strings.
    void AddMeshFiles(std::uint32_t id, const std::string& mesh, int count, ...);
    void LoadBones(const ScriptStrings& bones);
    void LoadItems(const ScriptStrings2D& rows);
    void Clear();

    int SlotCount() const { return static_cast<int>(slots_.size()); }
    bool IsTimed() const { return timed_; }
    float WearTimeLeft() const { return wearTime_; }

private:
    CMessageSystem& Bus();

    CMessageSystem* bus_;
    std::map<std::string, std::string> worn_;
    std::vector<std::string> slots_;
    std::map<std::uint32_t, std::string> items_;
    std::map<std::string, std::vector<std::string>> meshFiles_;
    float wearTime_ = 0.0f;
    bool timed_ = false;
};
