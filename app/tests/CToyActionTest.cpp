/*
 * Tests the toy action handler, which reads toy messages from a bus and drives a toy system. A
 * start request that has no download answer yet is turned into a message carrying the toy's files,
 * whose answer returns as a start message ending in "File_Download_Complete"; only then does the
 * toy start. The toy system is a recorder owned by the handler, and the pet record's status text
 * sets the default energy.
 */
#include "app/handlers/CToyAction.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/tetherline/PetDog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Records every call so tests can check what the handler asked for and in which order; the
// returned file list is built from the toy name.
struct RecordingToys : IToySystem
{
    struct Start
    {
        std::string type, name;
        int familiarity, energy;
    };
    void StartToy(const std::string& type, const std::string& name, int familiarity, int energy) override
    {
        starts.push_back({type, name, familiarity, energy});
    }
    void StopToy() override { calls.push_back("stop"); }
    void TireToy() override { calls.push_back("tire"); }
    void GetToyFiles(std::vector<std::string>& out, const std::string& name) override
    {
        filesAskedFor.push_back(name);
        out = {"toys/" + name + ".mesh", "toys/" + name + ".lua"};
    }
    std::vector<Start> starts;
    std::vector<std::string> calls;
    std::vector<std::string> filesAskedFor;
};

class CToyActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ownership moves to the action; `toys_` keeps a plain pointer that stays valid while
        // `action_` lives.
        auto toys = std::make_unique<RecordingToys>();
        toys_ = toys.get();
        action_.SetToySystem(std::move(toys));
        action_.SetPetRecord([this] { return &pet_; });
    }
    // Copies at most one byte less than the buffer and does not write past it.
    void SetStatus(const char* text) { std::strncpy(pet_.statusText, text, sizeof pet_.statusText - 1); }

    CMessageSystem bus_;
    CToyAction action_;
    RecordingToys* toys_ = nullptr;
    PetDog pet_;
};

TEST_F(CToyActionTest, StartWithOnlyTheTypeGoesThroughTheGateThenStarts)
{
    SetStatus("abcdefghij1kXXXXXXXX"); // the tenth character from the end is '1'
    bus_.Post(Msg::StartToy, "%s", "car");
    action_.ProcessMessages(&bus_);
    ParamList request;
    // The start becomes a request with id 33: the files joined with a trailing space, "64" for the
    // message to answer with, then type, empty name, familiarity 100 and energy 67 from the status
    // flag '1'.
    ASSERT_EQ(bus_.PopFront(request), 33);
    EXPECT_EQ(request, (ParamList{"toys/car.mesh toys/car.lua ", "64", "car", "", "100", "67"}));
    EXPECT_EQ(toys_->filesAskedFor, std::vector<std::string>{"car"});
    EXPECT_TRUE(toys_->starts.empty());

    // The gate's answer: the request's own parameters and the answer text.
    ParamList answer(request.begin() + 2, request.end());
    answer.push_back("File_Download_Complete");
    bus_.PostWithParams(Msg::StartToy, answer);
    action_.ProcessMessages(&bus_);
    ASSERT_EQ(toys_->starts.size(), 1u);
    EXPECT_EQ(toys_->starts[0].type, "car");
    EXPECT_EQ(toys_->starts[0].name, "");
    EXPECT_EQ(toys_->starts[0].familiarity, 100);
    EXPECT_EQ(toys_->starts[0].energy, 67);
    // The answer is consumed and nothing new is posted.
    EXPECT_EQ(bus_.QueueLength(), 0);
}

TEST_F(CToyActionTest, NamedToyLooksUpItsFilesByName)
{
    // With a name given, the files are looked up by "ropeA", not by the type, and the given
    // familiarity and energy pass through unchanged.
    bus_.Post(Msg::StartToy, "%s%s%d%d", "rope", "ropeA", 40, 20);
    action_.ProcessMessages(&bus_);
    ParamList request;
    ASSERT_EQ(bus_.PopFront(request), 33);
    EXPECT_EQ(toys_->filesAskedFor, std::vector<std::string>{"ropeA"});
    EXPECT_EQ(ParamList(request.begin() + 2, request.end()), (ParamList{"rope", "ropeA", "40", "20"}));
}

TEST(CToyActionEnergyTest, StatusFlagGradesTheEnergy)
{
    // The flags shown grade 0, 1, 2 and 3 to 100, 67, 34 and 1, 33 lower per step; a status
    // shorter than ten characters or a non-digit flag gives 100.
    const std::pair<const char*, int> cases[] = {
        {"0123456789", 100}, // flag '0'
        {"3123456789", 1},   // flag '3'
        {"x2xxxxxxxxx", 34}, // flag '2' is ten before the end of eleven characters
        {"123456789", 100},  // too short to hold the flag
        {"a123456789", 100}, // not a digit
    };
    for (const auto& [status, energy] : cases)
    {
        PetDog pet;
        std::strncpy(pet.statusText, status, sizeof pet.statusText - 1);
        EXPECT_EQ(CToyAction::DefaultEnergy(&pet), energy) << status;
    }
    EXPECT_EQ(CToyAction::DefaultEnergy(nullptr), 100);
}

TEST_F(CToyActionTest, StopTireAndRange)
{
    // Of ids 62 to 68 the action handles stop and tire in posting order and leaves 62 queued,
    // which is not its message.
    for (int id = 62; id <= 68; ++id)
        bus_.PostNoParams(id);
    action_.ProcessMessages(&bus_);
    EXPECT_EQ(toys_->calls, (std::vector<std::string>{"stop", "tire"}));
    EXPECT_TRUE(toys_->starts.empty()); // 64 without parameters does nothing
    ParamList params;
    EXPECT_EQ(bus_.PopFront(params), 62);
    EXPECT_EQ(bus_.QueueLength(), 0); // 68 is no message id and was never stored
}

// Without a toy system the messages are still consumed, and neither a request nor a start follows.
TEST(CToyActionDefaultTest, WithoutAToySystemNothingHappens)
{
    CMessageSystem bus;
    CToyAction action;
    bus.PostNoParams(Msg::StopToy);
    bus.PostWithParams(Msg::StartToy, {"car", "", "100", "100", "File_Download_Complete"});
    action.ProcessMessages(&bus);
    EXPECT_EQ(bus.QueueLength(), 0);
}
} // namespace
