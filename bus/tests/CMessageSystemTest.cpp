/*
 * Checks the bus against its header contract. It covers the text parameters each format builds and
 * the fixed order in which Dispatch hands messages to handlers. It also covers what posts made
 * during a dispatch reach, which ids each handler acts on or drops, what out-of-range ids and
 * duplicate registrations do, and the lookups and removals that bypass handlers. Concurrent
 * posting is tested too. The dispatch tests use RecordingAction handlers with their kinds' real
 * ranges, all logging into one shared vector, so the log's order is the order of delivery across
 * handlers.
 */
#include "bus/CMessageSystem.h"
#include "bus/BaseAction.h"
#include "bus/MessageIds.h"
#include "testsupport/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// ---- Building parameters from a format ----

struct FormatCase
{
    const char* name;
    std::function<bool(CMessageSystem&)> post;
    ParamList expected;
};

// Each case posts to id 40 on a fresh bus. For example, "%d %d" with 1, 2 gives only "1" because
// reading stops at the blank, and "x%d" gives nothing because the format does not start with '%'.
const FormatCase kFormatCases[] = {
    {"text then int", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%s%d", "abc", 7); }, {"abc", "7"}},
    {"negative then text", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%d%s", -1, "x"); }, {"-1", "x"}},
    {"i and n are ints", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%i%n", 12, -34); }, {"12", "-34"}},
    {"x is unsigned decimal", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%x", 255u); }, {"255"}},
    {"all bits set",
     [](CMessageSystem& b) { return b.Post(Msg::Attach, "%x%p%P", 0xFFFFFFFFu, 0xFFFFFFFFu, 1u); },
     {"4294967295", "4294967295", "1"}},
    {"quarter", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 0.25); }, {"0.25"}},
    {"half", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 0.5); }, {"0.5"}},
    {"one drops the point", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 1.0); }, {"1"}},
    {"million in exponent form", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%e", 1000000.0); }, {"1e+006"}},
    {"largest plain number", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 999999.0); }, {"999999"}},
    {"six significant digits",
     [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 123456789.0); },
     {"1.23457e+008"}},
    {"smallest plain fraction", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 0.0001); }, {"0.0001"}},
    {"small fraction in exponent form",
     [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f", 0.00001); },
     {"1e-005"}},
    {"promoted float", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%f%f", 2.5f, -3.125f); }, {"2.5", "-3.125"}},
    {"unknown code reads nothing", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%q%d", 5); }, {"", "5"}},
    {"percent code reads nothing", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%%%s", "z"); }, {"", "z"}},
    {"blank between codes stops", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%d %d", 1, 2); }, {"1"}},
    {"leading text gives none", [](CMessageSystem& b) { return b.Post(Msg::Attach, "x%d", 1); }, {}},
    {"lone trailing percent ends", [](CMessageSystem& b) { return b.Post(Msg::Attach, "%d%", 3); }, {"3"}},
    {"empty format", [](CMessageSystem& b) { return b.Post(Msg::Attach, ""); }, {}},
    {"null format", [](CMessageSystem& b) { return b.Post(Msg::Attach, nullptr); }, {}},
    {"null text is empty",
     [](CMessageSystem& b) { return b.Post(Msg::Attach, "%s%d", static_cast<const char*>(nullptr), 2); },
     {"", "2"}},
    {"bytes pass unchanged",
     [](CMessageSystem& b) { return b.Post(Msg::Attach, "%S", "\xC4\xE3\xBA\xC3"); },
     {"\xC4\xE3\xBA\xC3"}},
    {"no params", [](CMessageSystem& b) { return b.PostNoParams(Msg::Attach); }, {}},
};

TEST(CMessageSystemTest, EachFormatGivesItsTextParameters)
{
    for (const FormatCase& c : kFormatCases)
    {
        SCOPED_TRACE(c.name);
        CMessageSystem bus;
        EXPECT_TRUE(c.post(bus));
        // Pre-filled, so a match proves GetMessageAt replaces the list rather than appending to
        // it.
        ParamList params{"stale"};
        // 40 is Msg::Attach; reading does not remove the entry, as the length check shows.
        ASSERT_EQ(bus.GetMessageAt(0, params), 40);
        EXPECT_EQ(params, c.expected);
        EXPECT_EQ(bus.QueueLength(), 1);
    }
}

// ---- Dispatch ----

struct Received
{
    ActionKind kind;
    int id;
    ParamList params;
    // Equality and the stream operator below let EXPECT_EQ compare whole logs and print a readable
    // difference on failure.
    bool operator==(const Received& o) const { return kind == o.kind && id == o.id && params == o.params; }
};

std::ostream& operator<<(std::ostream& os, const Received& r)
{
    os << "{" << static_cast<int>(r.kind) << ", " << r.id << ",";
    for (const auto& p : r.params)
        os << " " << p;
    return os << "}";
}

// A handler with the real ranges of its kind that records what it acts on; a hook lets a test post from
// inside an action or look at the bus while the handler runs.
class RecordingAction : public BaseAction
{
public:
    RecordingAction(ActionKind kind, std::vector<Received>& log) : kind_(kind), log_(log) {}

    void ProcessMessages(CMessageSystem* bus) override
    {
        // Counted before scanning, even when nothing is acted on, so tests can tell whether
        // Dispatch called this handler at all.
        ++scans;
        // The hook runs before the scan, so it sees the queue as this handler found it.
        if (onScan)
            onScan(*bus);
        ScanQueue(bus, RangesOf(kind_));
    }

    std::function<void(int, const ParamList&)> onAct;
    std::function<void(CMessageSystem&)> onScan;
    int scans = 0;

protected:
    void Act(int id, const ParamList& params) override
    {
        log_.push_back({kind_, id, params});
        if (onAct)
            onAct(id, params);
    }

private:
    ActionKind kind_;
    std::vector<Received>& log_;
};

class CMessageSystemDispatchTest : public ::testing::Test
{
protected:
    CMessageSystemDispatchTest()
        : avatar(ActionKind::Avatar, log), net(ActionKind::Net, log), help(ActionKind::Help, log),
          file(ActionKind::File, log), toy(ActionKind::Toy, log), interactive(ActionKind::Interactive, log)
    {
        // The frame listener's registration: frame handler first, then the list in dispatch order.
        bus.SetFrameHandler(&interactive);
        for (BaseAction* handler :
             {static_cast<BaseAction*>(&avatar), static_cast<BaseAction*>(&net), static_cast<BaseAction*>(&help),
              static_cast<BaseAction*>(&file), static_cast<BaseAction*>(&toy)})
            bus.AddHandler(handler);
    }

    // Stays unchanged across a Dispatch that found nothing pending, since then no handler is
    // called.
    int TotalScans() const
    {
        return avatar.scans + net.scans + help.scans + file.scans + toy.scans + interactive.scans;
    }

    CMessageSystem bus;
    std::vector<Received> log;
    RecordingAction avatar, net, help, file, toy, interactive;
};

TEST_F(CMessageSystemDispatchTest, HandlersRunInFixedOrderAndKeepPostingOrder)
{
    bus.Post(Msg::JumpUrl, "%s", "jump");
    bus.Post(Msg::StartToy, "%s", "car");
    bus.Post(Msg::DownloadRequest, "%s", "a.mesh");
    bus.Post(Msg::ConsoleLine, "%s%s", "line", "light red");
    bus.Post(Msg::Attach, "%s%s", "first", "bone");
    bus.Post(Msg::SendText, "%s", "hello");
    bus.Post(Msg::Attach, "%s%s", "second", "bone");
    bus.Dispatch();

    // The log follows handler order (avatar, net, help, file, toy, then the frame handler), not
    // posting order; the two Attach messages keep their posting order within the avatar's scan.
    const std::vector<Received> expected = {
        {ActionKind::Avatar, 40, {"first", "bone"}},
        {ActionKind::Avatar, 40, {"second", "bone"}},
        {ActionKind::Net, 58, {"hello"}},
        {ActionKind::Help, 28, {"line", "light red"}},
        {ActionKind::File, 33, {"a.mesh"}},
        {ActionKind::Toy, 64, {"car"}},
        {ActionKind::Interactive, 20, {"jump"}},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(bus.QueueLength(), 0);
}

TEST_F(CMessageSystemDispatchTest, PostDuringDispatchIsSeenOnlyByHandlersStillToRun)
{
    avatar.onAct = [&](int, const ParamList&)
    {
        bus.Post(Msg::JumpUrl, "%s", "from avatar");         // interactive runs later: same dispatch
        bus.Post(Msg::DownloadRequest, "%s", "avatar file"); // file runs later: same dispatch
        bus.Post(Msg::Detach, "%s%s", "own", "node");        // behind the avatar's own scan position: same scan
    };
    // Toy runs after file, and interactive after avatar, so what these two post waits for the next
    // Dispatch.
    toy.onAct = [&](int, const ParamList&) { bus.Post(Msg::DownloadRequest, "%s", "toy file"); };
    interactive.onAct = [&](int id, const ParamList&)
    {
        if (id == 20)
            bus.Post(Msg::Coat, "%d", 2);
    };
    // Wraps the first hook so only Attach triggers the posts; without the guard, each Detach it
    // posts would be acted on in the same scan and post another without end.
    avatar.onAct = [&, first = avatar.onAct](int id, const ParamList& p)
    {
        if (id == 40)
            first(id, p);
    };

    bus.Post(Msg::Attach, "%s%s", "m", "b");
    bus.Post(Msg::StartToy, "%s", "car");
    bus.Dispatch();

    const std::vector<Received> firstFrame = {
        {ActionKind::Avatar, 40, {"m", "b"}},           {ActionKind::Avatar, 41, {"own", "node"}},
        {ActionKind::File, 33, {"avatar file"}},        {ActionKind::Toy, 64, {"car"}},
        {ActionKind::Interactive, 20, {"from avatar"}},
    };
    EXPECT_EQ(log, firstFrame);
    EXPECT_TRUE(bus.HasMessage(Msg::Coat));
    EXPECT_TRUE(bus.HasMessage(Msg::DownloadRequest));

    log.clear();
    bus.Dispatch();
    // Coat reaches the avatar, and toy's request reaches the file handler, only now; id 39 does
    // not pass the wrapped hook's guard, so nothing more is posted and the queue ends empty.
    const std::vector<Received> secondFrame = {
        {ActionKind::Avatar, 39, {"2"}},
        {ActionKind::File, 33, {"toy file"}},
    };
    EXPECT_EQ(log, secondFrame);
    EXPECT_EQ(bus.QueueLength(), 0);
}

TEST_F(CMessageSystemDispatchTest, MouseIdsStayVisibleUntilTheFrameHandlerTakesThem)
{
    // Ids 4 to 15 are the mouse and border events, all belonging to the frame handler.
    for (int id = 4; id <= 15; ++id)
        bus.PostNoParams(id);
    for (int id = 4; id <= 15; ++id)
        EXPECT_TRUE(bus.HasMessage(id)) << id;

    std::set<int> visibleDuringToy;
    // Toy is the last list handler, so what it sees is what every handler before the frame handler
    // left queued: all twelve.
    toy.onScan = [&](CMessageSystem& b)
    {
        for (int id = 4; id <= 15; ++id)
            if (b.HasMessage(id))
                visibleDuringToy.insert(id);
    };
    bus.Dispatch();

    EXPECT_EQ(visibleDuringToy.size(), 12u);
    for (int id = 4; id <= 15; ++id)
        EXPECT_FALSE(bus.HasMessage(id)) << id;
    std::vector<int> acted;
    for (const Received& r : log)
        acted.push_back(r.id);
    // The frame handler acts on 4 and on 9 to 15, and removes 5 to 8 without acting.
    EXPECT_EQ(acted, (std::vector<int>{4, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(CMessageSystemDispatchTest, SilentIdsAreRemovedWithoutEffectAndLeaveNothingPending)
{
    // Id 29 is not among them: the help handler takes it into its action, which then drops it.
    const int silent[] = {1, 5, 6, 7, 8, 26, 27, 31, 32, 37, 38, 56, 57, 62, 63, 67};
    for (int id : silent)
        bus.Post(id, "%s%s", "a", "b");
    bus.Dispatch();

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bus.QueueLength(), 0);
    for (int id : silent)
        EXPECT_FALSE(bus.HasMessage(id)) << id;

    // The first Dispatch left nothing pending, so the second calls no handler.
    const int scansBefore = TotalScans();
    bus.Dispatch();
    EXPECT_EQ(TotalScans(), scansBefore);
}

TEST_F(CMessageSystemDispatchTest, EveryIdIsTakenByExactlyOneHandler)
{
    // The acting ids of each handler, as the handlers' contract gives them.
    std::map<int, ActionKind> actor;
    // Maps each acting id to its owner; ids left out of the map are the ones removed without
    // effect.
    const auto span = [&](int first, int last, ActionKind kind)
    {
        for (int id = first; id <= last; ++id)
            actor[id] = kind;
    };
    span(39, 55, ActionKind::Avatar);
    span(58, 61, ActionKind::Net);
    span(28, 30, ActionKind::Help);
    span(33, 36, ActionKind::File);
    span(64, 66, ActionKind::Toy);
    span(2, 4, ActionKind::Interactive);
    span(9, 25, ActionKind::Interactive);

    // Each id from 1 to 67 is posted with its own number as parameter, so every log entry can be
    // matched to its id.
    for (int id = 1; id < CMessageSystem::kMessageCount; ++id)
        bus.Post(id, "%d", id);
    bus.Dispatch();

    EXPECT_EQ(bus.QueueLength(), 0);
    std::map<int, ActionKind> seen;
    for (const Received& r : log)
    {
        // emplace fails on a second entry for the same id, which flags a message acted on twice.
        EXPECT_TRUE(seen.emplace(r.id, r.kind).second) << "acted twice on " << r.id;
        EXPECT_EQ(r.params, ParamList{std::to_string(r.id)});
    }
    EXPECT_EQ(seen, actor);
}

// Posting never fails, whatever the id; one no handler takes leaves the queue as it was.
TEST_F(CMessageSystemDispatchTest, OutOfRangePostSucceedsAndChangesNothing)
{
    // 0 and 68 are just outside 1 to 67, and INT_MIN and INT_MAX are the extremes; each is tried
    // through all three posting calls.
    for (int id : {-1, 0, 68, 70, INT_MIN, INT_MAX})
    {
        EXPECT_TRUE(bus.Post(id, "%d", 1)) << id;
        EXPECT_TRUE(bus.PostNoParams(id)) << id;
        EXPECT_TRUE(bus.PostWithParams(id, {"x"})) << id;
    }
    EXPECT_EQ(bus.QueueLength(), 0);
    EXPECT_FALSE(bus.HasMessage(70));
    EXPECT_FALSE(bus.HasMessage(0));
    bus.Dispatch();
    // The dropped posts set nothing pending, so no handler is called.
    EXPECT_EQ(TotalScans(), 0);

    // A later valid post is not held up by anything the dropped ones left behind.
    bus.PostNoParams(Msg::RaiseLogin);
    bus.Dispatch();
    EXPECT_EQ(log, (std::vector<Received>{{ActionKind::Interactive, 21, {}}}));
}

TEST_F(CMessageSystemDispatchTest, RegistrationIgnoresDuplicatesAndRemovedHandlersStopTakingMessages)
{
    // The fixture already registered avatar; a single scan after one Dispatch shows the duplicate
    // was not added.
    bus.AddHandler(&avatar);
    bus.Post(Msg::Attach, "%s%s", "m", "b");
    bus.Dispatch();
    EXPECT_EQ(avatar.scans, 1);

    bus.RemoveHandler(&avatar);
    bus.Post(Msg::Attach, "%s%s", "m", "b");
    bus.Dispatch();
    EXPECT_EQ(avatar.scans, 1);
    // No other handler takes id 40, so the message stays queued once the avatar is gone.
    EXPECT_TRUE(bus.HasMessage(Msg::Attach));
}

// ---- Reading without the handlers ----

TEST(CMessageSystemTest, LookupsCountersAndDirectRemoval)
{
    CMessageSystem bus;
    bus.Post(Msg::BodyClick, "%d%d", 1, 2);
    bus.Post(Msg::SoundControl, "%s%d", "bark", 1);
    bus.Post(Msg::BodyClick, "%d%d", 3, 4);

    ParamList params;
    // FindMessage gives the first entry with the id, (1, 2), not the later (3, 4).
    EXPECT_TRUE(bus.FindMessage(Msg::BodyClick, params));
    EXPECT_EQ(params, (ParamList{"1", "2"}));
    EXPECT_FALSE(bus.FindMessage(Msg::StopEffect, params));

    // Consuming only touches the counters; the entries stay queued.
    EXPECT_TRUE(bus.FindAndConsume(Msg::BodyClick, params));
    // Two BodyClick posts and two consumes bring the counter to zero, so HasMessage goes false
    // while both entries remain.
    EXPECT_TRUE(bus.CheckAndConsume(Msg::BodyClick));
    EXPECT_FALSE(bus.HasMessage(Msg::BodyClick));
    EXPECT_EQ(bus.QueueLength(), 3);

    // PeekLast reads the newest entry without removing it.
    EXPECT_EQ(bus.PeekLast(params), 48);
    EXPECT_EQ(params, (ParamList{"3", "4"}));
    // Index 1 is the SoundControl post; afterwards the queue holds BodyClick (1, 2) then BodyClick
    // (3, 4).
    EXPECT_EQ(bus.RemoveMessageAt(1, params), 22);
    EXPECT_EQ(params, (ParamList{"bark", "1"}));
    EXPECT_EQ(bus.PopFront(params), 48);
    EXPECT_EQ(bus.QueueLength(), 1);
    // One entry is left, so index 5 is past the end and gives id 0.
    EXPECT_EQ(bus.GetMessageAt(5, params), 0);

    bus.ResetCounts();
    EXPECT_FALSE(bus.HasMessage(Msg::SoundControl));
}

// ---- Threads ----

// Several threads post while the render thread dispatches; every message arrives exactly once, each
// thread's messages in posting order, and messages posted by an action are delivered too.
TEST(CMessageSystemTest, ConcurrentPostsAreDeliveredExactlyOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 4000;
    // One acting id per handler kind, so every post is acted on.
    const int ids[] = {40, 58, 28, 33, 64, 20};

    CMessageSystem bus;
    std::vector<Received> log;
    RecordingAction avatar(ActionKind::Avatar, log), net(ActionKind::Net, log), help(ActionKind::Help, log),
        file(ActionKind::File, log), toy(ActionKind::Toy, log), interactive(ActionKind::Interactive, log);
    // Each avatar message also asks for a file, posted from inside the action.
    avatar.onAct = [&](int, const ParamList& p) { bus.PostWithParams(Msg::DownloadDone, p); };
    bus.SetFrameHandler(&interactive);
    for (RecordingAction* h : {&avatar, &net, &help, &file, &toy})
        bus.AddHandler(h);

    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        posters.emplace_back(
            [&, t]
            {
                for (int n = 0; n < kPerThread; ++n)
                    bus.Post(ids[n % 6], "%d%d", t, n);
                ++finished;
            });
    }

    // The condition dispatches a frame each time it is evaluated and holds only once every poster
    // has finished and the queue is empty, so echoes posted during the last frame are drained too.
    hltest::WaitFor(
        [&]
        {
            bus.Dispatch();
            return finished == kThreads && bus.QueueLength() == 0;
        },
        60000, 0);
    for (auto& thread : posters)
        thread.join();

    std::map<std::pair<int, int>, int> delivered; // (thread, n) -> count of first-hand deliveries
    std::map<std::pair<int, int>, int> echoed;    // (thread, n) -> count of id 34 deliveries
    // Slot t * 100 + id keeps one counter per thread and id; every id is below 100, so slots never
    // collide.
    std::vector<int> lastSeen(kThreads * 100, -1);
    for (const Received& r : log)
    {
        const int t = std::stoi(r.params.at(0));
        const int n = std::stoi(r.params.at(1));
        if (r.id == Msg::DownloadDone)
        {
            ++echoed[{t, n}];
            continue;
        }
        EXPECT_EQ(r.id, ids[n % 6]);
        ++delivered[{t, n}];
        int& last = lastSeen[t * 100 + r.id];
        // Within one thread and one id, n must rise: the queue keeps each poster's order.
        EXPECT_LT(last, n) << "thread " << t << " id " << r.id << " out of order";
        last = n;
    }
    EXPECT_EQ(delivered.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const auto& entry : delivered)
        EXPECT_EQ(entry.second, 1);
    // Avatar id 40 is ids[0], posted when n % 6 == 0; for 4000 posts that is (4000 + 5) / 6 = 667
    // per thread, each echoed once as id 34.
    EXPECT_EQ(echoed.size(), static_cast<std::size_t>(kThreads * ((kPerThread + 5) / 6)));
    for (const auto& entry : echoed)
        EXPECT_EQ(entry.second, 1);
    EXPECT_EQ(bus.QueueLength(), 0);
    for (int id : ids)
        EXPECT_FALSE(bus.HasMessage(id));
}

TEST(CMessageSystemTest, InstanceIsOneBus)
{
    EXPECT_EQ(&CMessageSystem::Instance(), &CMessageSystem::Instance());
}
} // namespace
