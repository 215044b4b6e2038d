/*
 * Stress-tests the network client's recovery by forcing at least a hundred link drops at chosen
 * moments. It checks that every record pushed in a live session reaches the host exactly once and
 * whole. NumberedDog and Intact let the update callback tell a fresh record from a duplicated or
 * cut one, and TimedFrame keeps the longest frame seen. Each round waits for a full login, pushes
 * one record, then triggers one of four kinds of drop. The end checks that frames keep running
 * while a re-login goes unanswered.
 */
#include "client/tests/NetFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace
{
using SteadyClock = std::chrono::steady_clock;

/// A record whose fields all derive from its sequence number, so a mixed or cut record shows.
PetDog NumberedDog(int sequence)
{
    PetDog dog;
    dog.id = 420;
    dog.userId = 42;
    // Name, attend time and hunger byte all follow from the sequence; for example, sequence 5
    // gives Snow-5, 35 and 5, which Intact recomputes from the level.
    std::snprintf(dog.name, sizeof dog.name, "Snow-%d", sequence);
    std::strcpy(dog.statusText, "000000000000000");
    dog.level = sequence;
    dog.attendTime = sequence * 7;
    dog.sHungry2 = static_cast<std::uint8_t>(sequence);
    return dog;
}

bool Intact(const PetDog& dog)
{
    char name[32];
    // The level is taken as the sequence number, so a record whose other fields came from a
    // different sequence fails the comparison.
    std::snprintf(name, sizeof name, "Snow-%d", dog.level);
    return std::strcmp(dog.name, name) == 0 && dog.attendTime == dog.level * 7 &&
           dog.sHungry2 == static_cast<std::uint8_t>(dog.level);
}

class CNetImplFaultTest : public NetFixture
{
protected:
    /// One frame, timed: the render thread must never wait for the network.
    void TimedFrame(float dt)
    {
        const auto start = SteadyClock::now();
        Frame(dt);
        longestFrame = std::max(longestFrame, SteadyClock::now() - start);
        // The sleep comes after the end time is taken, so it gives the network threads time
        // without counting toward longestFrame.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool TimedFramesUntil(const std::function<bool()>& condition, int maxFrames, float dt)
    {
        for (int i = 0; i < maxFrames && !condition(); ++i)
            TimedFrame(dt);
        return condition();
    }
    void DrainBus()
    {
        ParamList params;
        // Pops until PopFront returns 0, leaving the bus empty for the next round.
        while (bus.PopFront(params) != 0)
        {
        }
    }

    SteadyClock::duration longestFrame{};
};
} // namespace

TEST_F(CNetImplFaultTest, RecoversFromAHundredDropsAtRandomMoments)
{
    LogInFully();
    host.delivered.clear();
    int lastSeen = 0, duplicates = 0, broken = 0, sequence = 0, recoveries = 0;
    host.updateDog = [&](PetDog* record, std::string&)
    {
        // The cut records carry level -1, so one that got through counts as broken rather than as
        // a duplicate.
        if (!Intact(*record) || record->level < 0)
            ++broken;
        else if (record->level <= lastSeen)
            ++duplicates;
        else
            lastSeen = record->level;
        return true;
    };

    // A fixed seed gives the same order of drop kinds on every run.
    std::mt19937 pick(20240611);
    const auto started = SteadyClock::now();
    const auto loggedIn = [&] { return net->GetConnectionState() == CNetImpl::kLoggedIn && server->Registered() == 1; };
    // Each round ends in a drop, so the loop stops once the server has counted 100; the assertion
    // below ends it after 1000 rounds if the drops stop coming.
    for (int round = 0; server->Drops() < 100; ++round)
    {
        ASSERT_LT(round, 1000) << "the drops stopped coming after " << server->Drops();
        ASSERT_TRUE(TimedFramesUntil(loggedIn, 4000, 0.5f)) << "no recovery after drop " << server->Drops();
        ++recoveries;
        // A record in a live session must arrive, once.
        server->PushDogs({NumberedDog(++sequence)});
        ASSERT_TRUE(TimedFramesUntil([&] { return lastSeen == sequence; }, 2000, kShortestFrame));

        switch (pick() % 4)
        {
        case 0: // any moment
            server->PushDogs({NumberedDog(++sequence)});
            server->DropAll();
            break;
        case 1: // during the re-login
            server->DropOnNextLogin();
            server->DropAll();
            break;
        case 2: // during the heartbeat question
            server->DropOnNextHeartbeat();
            // Moving the clock 61 s on makes the client ask its heartbeat question, and the server
            // drops the link on it.
            clock.advance(61000);
            break;
        default: // inside a record list
        {
            PetDog cut = NumberedDog(0);
            cut.level = -1;
            server->PushDogsCut({cut, cut});
            break;
        }
        }
        ASSERT_TRUE(
            TimedFramesUntil([&] { return net->GetConnectionState() != CNetImpl::kLoggedIn; }, 2000, kShortestFrame));
        DrainBus();
    }
    ASSERT_TRUE(TimedFramesUntil(loggedIn, 4000, 0.5f));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - started);

    EXPECT_GE(server->Drops(), 100);
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(broken, 0);

    // The render thread never waits for the network: while a re-login goes unanswered, the frames go on (a
    // frame that waited for the answer would never end) and find the connection still lost.
    server->SetSilentLogins(true);
    // The login count taken before the drop shows when the re-login has gone out; the frames after
    // it must return even though no answer comes.
    const int logins = server->Logins();
    server->DropAll();
    ASSERT_TRUE(TimedFramesUntil([&] { return server->Logins() > logins; }, 4000, 0.5f)) << "no re-login";
    for (int i = 0; i < 20; ++i)
        TimedFrame(kShortestFrame);
    EXPECT_EQ(net->GetConnectionState(), CNetImpl::kConnectionLost);
    EXPECT_FALSE(net->IsLoggedIn());
    server->SetSilentLogins(false);
    std::printf("[ figures  ] drops %d, recoveries %d, records %d (last %d), longest frame %lld us, %lld ms\n",
                server->Drops(), recoveries, sequence, lastSeen,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(longestFrame).count()),
                static_cast<long long>(took.count()));
}
