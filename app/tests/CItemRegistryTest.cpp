/*
 * Checks an item registry that maps bone slots and item ids to meshes, and that posts attach and
 * detach messages on a message bus as items are worn, swapped, taken off or time out. Each test
 * starts from the fixture's tables and acts on the registry. It then drains the bus with Posted to
 * compare the messages in the order they were sent. Timed wear counts down through Update calls,
 * and the duplicate-mesh test checks which additions keep the first mesh's files and which still
 * map their item id.
 */
#include "app/handlers/CItemRegistry.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"

#include <gtest/gtest.h>

namespace
{
// Bones A and B; item 5 is mesh M with two files, item 6 mesh N.
class CItemRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The third name repeats the first, so only two slots are made: slot 0 is A and slot 1 is
        // B.
        registry_.LoadBones({"A", "B", "A"});
        // Each row is an item id, then a mesh name, then that mesh's files; the last row gives an
        // id alone.
        registry_.LoadItems({{"5", "M", "m.mesh", "m.material"}, {"6", "N"}, {"7"}});
    }
    std::vector<ActionMessage> Posted()
    {
        std::vector<ActionMessage> out;
        ParamList params;
        // PopFront returns 0 once the queue is empty, which ends the loop; each popped message
        // keeps the parameters it carried.
        for (int id; (id = bus_.PopFront(params)) != 0;)
            out.emplace_back(id, params);
        return out;
    }

    CMessageSystem bus_;
    CItemRegistry registry_{&bus_};
};

TEST_F(CItemRegistryTest, TablesComeFromTheScriptRows)
{
    EXPECT_EQ(registry_.SlotCount(), 2); // the repeated bone is skipped
    std::string bone, mesh;
    EXPECT_TRUE(registry_.Lookup(1, bone, 5, mesh));
    EXPECT_EQ(bone, "B");
    EXPECT_EQ(mesh, "M");
    // Slot indexes outside 0 to 1, whether past the end or negative, and unknown item ids make
    // Lookup fail.
    EXPECT_FALSE(registry_.Lookup(2, bone, 5, mesh));
    EXPECT_FALSE(registry_.Lookup(-1, bone, 5, mesh));
    EXPECT_FALSE(registry_.Lookup(0, bone, 99, mesh));
    // Item id 0 is found although no row loads it.
    EXPECT_TRUE(registry_.Lookup(0, bone, 0, mesh));
    std::vector<std::string> files;
    registry_.GetMeshFiles(files, "M");
    EXPECT_EQ(files, (std::vector<std::string>{"m.mesh", "m.material"}));
    // An unknown mesh leaves the list empty, so the call replaces what the earlier call put there.
    registry_.GetMeshFiles(files, "unknown");
    EXPECT_TRUE(files.empty());
}

TEST_F(CItemRegistryTest, WearingSwapsTheSlotsMesh)
{
    EXPECT_TRUE(registry_.WearTimed(1, 5, -1.0f));
    // The second wear on slot 1 detaches M from B before attaching N, giving three messages in
    // all.
    EXPECT_TRUE(registry_.WearTimed(1, 6, -1.0f));
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].id, Msg::Attach);
    EXPECT_EQ(posted[0].params, (ParamList{"B", "M"}));
    EXPECT_EQ(posted[1].id, Msg::Detach);
    EXPECT_EQ(posted[1].params, (ParamList{"B", "M"}));
    EXPECT_EQ(posted[2].id, Msg::Attach);
    EXPECT_EQ(posted[2].params, (ParamList{"B", "N"}));
    std::string worn;
    registry_.GetWornMesh(worn, "B");
    EXPECT_EQ(worn, "N");
}

TEST_F(CItemRegistryTest, WearingWhatIsWornOnlyChangesTheTimer)
{
    registry_.WearTimed(1, 5, -1.0f);
    Posted();
    // Wearing the same item again returns false and posts nothing, yet its duration of 12 seconds
    // replaces the untimed one.
    EXPECT_FALSE(registry_.WearTimed(1, 5, 12.0f));
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(registry_.IsTimed());
    EXPECT_FLOAT_EQ(registry_.WearTimeLeft(), 12.0f);
    EXPECT_FALSE(registry_.WearTimed(0, 99, 1.0f)); // unknown item
}

TEST_F(CItemRegistryTest, TakingOff)
{
    EXPECT_TRUE(registry_.TakeOffCategory(0)); // nothing worn: no message
    EXPECT_TRUE(Posted().empty());
    // Category 5 lies past the two slots and no bone is named nose, so both calls fail.
    EXPECT_FALSE(registry_.TakeOffCategory(5));
    EXPECT_FALSE(registry_.TakeOff("nose"));

    registry_.WearTimed(0, 5, -1.0f);
    registry_.WearTimed(1, 6, -1.0f);
    Posted();
    // Detaches go out in slot order, A before B.
    registry_.TakeOffAll();
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].params, (ParamList{"A", "M"}));
    EXPECT_EQ(posted[1].params, (ParamList{"B", "N"}));

    registry_.WearTimed(0, 5, -1.0f);
    Posted();
    // ClearWorn forgets what is worn without posting detaches, and GetWornMesh then writes an
    // empty name over the old value.
    registry_.ClearWorn();
    EXPECT_TRUE(Posted().empty());
    std::string worn = "?";
    registry_.GetWornMesh(worn, "A");
    EXPECT_EQ(worn, "");
}

TEST_F(CItemRegistryTest, TimedWearEndsAfterItsSeconds)
{
    // Thirty seconds at one second per Update: the 29th call leaves one second, and the 30th
    // brings it to zero.
    registry_.WearTimed(1, 5, 30.0f);
    Posted();
    for (int frame = 0; frame < 29; ++frame)
        registry_.Update(1.0f);
    EXPECT_TRUE(Posted().empty());
    registry_.Update(1.0f);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, Msg::Detach);
    EXPECT_EQ(posted[0].params, (ParamList{"B", "M"}));
    // The detach is followed by a pet action carrying code 4.
    EXPECT_EQ(posted[1].id, Msg::PetAction);
    EXPECT_EQ(posted[1].params, ParamList{"4"});
    registry_.Update(1.0f); // ran out: nothing more
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CItemRegistryTest, UntimedWearStopsTheCount)
{
    registry_.WearTimed(1, 5, 5.0f);
    // This untimed wear on slot 0 cancels the 5-second count on slot 1, so ten seconds pass with
    // no detach.
    registry_.WearTimed(0, 6, -1.0f);
    Posted();
    registry_.Update(10.0f);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CItemRegistryTest, DuplicateMeshesKeepTheFirstFiles)
{
    // AddItem with a known mesh posts a warning and keeps the first files but still maps id 8;
    // AddMeshFiles with a known mesh posts an error and maps nothing.
    registry_.AddItem(8, "M", {"other.mesh"});
    registry_.AddMeshFiles(9, "M", 1, "third.mesh");
    // The count argument says how many file names follow, here 2.
    registry_.AddMeshFiles(10, "P", 2, "p.mesh", "p.material");
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].params, (ParamList{"Warning: mesh is already existed", "M"}));
    EXPECT_EQ(posted[1].params, (ParamList{"Error: mesh is already existed", "M"}));
    std::vector<std::string> files;
    registry_.GetMeshFiles(files, "M");
    EXPECT_EQ(files, (std::vector<std::string>{"m.mesh", "m.material"}));
    std::string bone, mesh;
    EXPECT_TRUE(registry_.Lookup(0, bone, 8, mesh)); // AddItem still maps the id
    EXPECT_FALSE(registry_.Lookup(0, bone, 9, mesh));
    EXPECT_TRUE(registry_.Lookup(0, bone, 10, mesh));
    registry_.GetMeshFiles(files, "P");
    EXPECT_EQ(files, (std::vector<std::string>{"p.mesh", "p.material"}));
}
} // namespace
