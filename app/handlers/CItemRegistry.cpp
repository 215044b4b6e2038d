/*
 * Keeps the script-declared tables of wearable items and turns wear and take-off requests into
 * attach and detach messages on the bus. Build refills the tables. Lookup maps a category to its
 * bone slot and an item id to its mesh, and WearTimed and TakeOffCategory use it before calling
 * Wear and TakeOff. worn_ holds one mesh per bone, with an empty string for a free slot, and Wear
 * compares against it so the same mesh is not attached twice. Update counts a timed wear down and,
 * at zero, empties every slot and posts the wear-ended action.
 */
#include "app/handlers/CItemRegistry.h"

#include "behaviour/scriptLoader.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <loki/Singleton.h>

#include <cstdarg>
#include <cstdlib>

namespace
{
// The pet action code the server hears when a timed wear runs out.
constexpr int kWearEnded = 4;
} // namespace

CItemRegistry::CItemRegistry(CMessageSystem* bus) : bus_(bus) {}

CItemRegistry& CItemRegistry::Instance()
{
    return Loki::SingletonHolder<CItemRegistry>::Instance();
}

CMessageSystem& CItemRegistry::Bus()
{
    return bus_ ? *bus_ : CMessageSystem::Instance();
}

void CItemRegistry::Build(const scriptLoader& scripts)
{
    Clear();
    ScriptStrings bones;
    if (scripts.GetTable("bone", bones))
        LoadBones(bones);
    ScriptStrings2D rows;
    if (scripts.GetTable2D("item", rows))
        LoadItems(rows);
}

// Item id 0 asks for the bone only and leaves mesh untouched, which TakeOffCategory relies on. For
// an unknown id, false comes back after bone has already been written.
bool CItemRegistry::Lookup(int category, std::string& bone, std::uint32_t itemId, std::string& mesh) const
{
    if (category < 0 || category >= SlotCount())
        return false;
    bone = slots_[category];
    if (itemId == 0)
        return true;
    auto item = items_.find(itemId);
    if (item == items_.end())
        return false;
    mesh = item->second;
    return true;
}

void CItemRegistry::GetMeshFiles(std::vector<std::string>& out, const std::string& mesh) const
{
    auto files = meshFiles_.find(mesh);
    out = files == meshFiles_.end() ? std::vector<std::string>() : files->second;
}

void CItemRegistry::GetWornMesh(std::string& out, const std::string& bone) const
{
    auto slot = worn_.find(bone);
    out = slot == worn_.end() ? std::string() : slot->second;
}

bool CItemRegistry::Wear(const std::string& bone, const std::string& mesh, float seconds)
{
    // A negative duration makes the wear untimed; zero or more restarts the countdown, although
    // Update ignores 0. The timing changes even when the mesh is already worn and nothing else
    // does.
    if (seconds >= 0.0f)
    {
        wearTime_ = seconds;
        timed_ = true;
    }
    else
        timed_ = false;
    // operator[] creates an entry for a bone missing from the "bone" table, so worn_ can hold
    // slots that SlotCount does not count.
    if (worn_[bone] == mesh)
        return false;
    // The old mesh is detached before the new one is attached. An empty mesh only empties the
    // slot.
    TakeOff(bone);
    if (!mesh.empty())
        Bus().Post(Msg::Attach, "%s%s", bone.c_str(), mesh.c_str());
    // Set before the avatar handler sees the attach, so its slot test lets it through.
    worn_[bone] = mesh;
    return true;
}

bool CItemRegistry::TakeOff(const std::string& bone)
{
    auto slot = worn_.find(bone);
    if (slot == worn_.end())
        return false;
    if (!slot->second.empty())
        Bus().Post(Msg::Detach, "%s%s", bone.c_str(), slot->second.c_str());
    // The slot stays in worn_ with an empty mesh, and true is returned even when it was already
    // empty.
    slot->second.clear();
    return true;
}

bool CItemRegistry::WearTimed(int category, std::uint32_t itemId, float seconds)
{
    std::string bone;
    std::string mesh;
    if (!Lookup(category, bone, itemId, mesh))
        return false;
    return Wear(bone, mesh, seconds);
}

bool CItemRegistry::TakeOffCategory(int category)
{
    std::string bone;
    std::string mesh;
    if (!Lookup(category, bone, 0, mesh))
        return false;
    return TakeOff(bone);
}

void CItemRegistry::TakeOffAll()
{
    for (int category = 0; category < SlotCount(); ++category)
        TakeOffCategory(category);
    wearTime_ = 0.0f;
}

// Unlike TakeOffAll, this posts no detach messages and leaves the timing as it is.
void CItemRegistry::ClearWorn()
{
    for (auto& slot : worn_)
        slot.second.clear();
}

void CItemRegistry::Update(float dt)
{
    // Wear for 10 s, then Update(4) twice, leaves 2. A third Update(4) reaches -2, takes
    // everything off and posts action 4 once: TakeOffAll sets the time to 0, so later calls return
    // here.
    if (!timed_ || wearTime_ <= 0.0f)
        return;
    wearTime_ -= dt;
    if (wearTime_ > 0.0f)
        return;
    TakeOffAll();
    Bus().Post(Msg::PetAction, "%d", kWearEnded);
}

void CItemRegistry::AddBoneSlot(const std::string& bone)
{
    // A duplicate bone is ignored, so a category stays the index of the bone's first declaration.
    if (worn_.count(bone) != 0)
        return;
    worn_[bone] = std::string();
    slots_.push_back(bone);
}

void CItemRegistry::AddItem(std::uint32_t id, const std::string& mesh, const std::vector<std::string>& files)
{
    // The id is mapped even when the mesh already has files; only the first file list is kept.
    items_[id] = mesh;
    if (meshFiles_.count(mesh) != 0)
    {
        Bus().Post(Msg::Warning, "%s%s", "Warning: mesh is already existed", mesh.c_str());
        return;
    }
    meshFiles_[mesh] = files;
}

void CItemRegistry::AddMeshFiles(std::uint32_t id, const std::string& mesh, int count, ...)
{
    // Unlike AddItem, a known mesh leaves the id unmapped too.
    if (meshFiles_.count(mesh) != 0)
    {
        Bus().Post(Msg::Warning, "%s%s", "Error: mesh is already existed", mesh.c_str());
        return;
    }
    std::vector<std::string> files;
    va_list names;
    va_start(names, count);
    for (int i = 0; i < count; ++i)
        files.emplace_back(va_arg(names, const char*));
    va_end(names);
    items_[id] = mesh;
    meshFiles_[mesh] = files;
}

void CItemRegistry::LoadBones(const ScriptStrings& bones)
{
    for (const std::string& bone : bones)
        AddBoneSlot(bone);
}

void CItemRegistry::LoadItems(const ScriptStrings2D& rows)
{
    // A row is {item id, mesh, file, file, ...}; a row without a mesh declares nothing.
    for (const ScriptStrings& row : rows)
    {
        if (row.size() < 2)
            continue;
        // atoi turns a non-numeric id into 0, which Lookup reads as "no item", so such a row can
        // never be worn.
        AddItem(static_cast<std::uint32_t>(std::atoi(row[0].c_str())), row[1],
                std::vector<std::string>(row.begin() + 2, row.end()));
    }
}

// worn_ is dropped without detach messages; Build calls this first, so items attached before a
// rebuild get none.
void CItemRegistry::Clear()
{
    worn_.clear();
    slots_.clear();
    items_.clear();
    meshFiles_.clear();
    wearTime_ = 0.0f;
    timed_ = false;
}
