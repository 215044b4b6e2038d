#include "app/handlers/CFileAction.h"
#include "app/handlers/CHelpAction.h"
#include "app/handlers/CNetAction.h"
#include "app/handlers/CToyAction.h"
#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "platform/CConsole.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Stand-in for a handler whose own tests live elsewhere: takes its range, does nothing.
class RangeTaker : public BaseAction
{
public:
    explicit RangeTaker(ActionKind kind) : kind_(kind) {}
    void ProcessMessages(CMessageSystem* bus) override { ScanQueue(bus, RangesOf(kind_)); }

protected:
    void Act(int, const ParamList&) override {}

private:
    ActionKind kind_;
};

TEST(HandlerDispatchTest, OneDispatchEmptiesTheQueueOfEveryId)
{
    hl::RecordingProcessStarter processes;
    hl::Services s = hl::Services::current();
    s.processes = &processes;
    hl::ScopedServices services(s);

    std::ostringstream consoleOut;
    CConsole console;
    console.SetOutput(&consoleOut);
    CHelpAction help;
    help.SetConsole(&console);
    CNetAction net;
    CNetAction::Link link;
    link.sendText = [](const PetMessage&) { return true; };
    link.sendPetAction = [](int) {};
    link.reconnect = [] {};
    net.SetLink(link);
    CFileAction file;
    file.SetInstallRoot("/nonexistent-install-root");
    CToyAction toy;
    RangeTaker avatar(ActionKind::Avatar);
    RangeTaker interactive(ActionKind::Interactive);

    CMessageSystem bus;
    bus.AddHandler(&avatar);
    bus.AddHandler(&net);
    bus.AddHandler(&help);
    bus.AddHandler(&file);
    bus.AddHandler(&toy);
    bus.SetFrameHandler(&interactive);

    // Every id once, bare: nothing is left after one dispatch.
    for (int id = 1; id < CMessageSystem::kMessageCount; ++id)
        bus.PostNoParams(id);
    bus.Dispatch();
    EXPECT_EQ(bus.QueueLength(), 0);
    for (int id = 1; id < CMessageSystem::kMessageCount; ++id)
        EXPECT_FALSE(bus.HasMessage(id)) << id;

    // With parameters, a toy start asks the file handler, which has already run: its request waits one
    // frame, and the answer it then posts reaches the toy handler in that same dispatch.
    for (int id = 1; id < CMessageSystem::kMessageCount; ++id)
        bus.Post(id, "%s%s", "p0", "p1");
    bus.Dispatch();
    ParamList request;
    ASSERT_TRUE(bus.FindMessage(Msg::DownloadRequest, request));
    EXPECT_EQ(bus.QueueLength(), 1);
    EXPECT_EQ(request, (ParamList{"", "64", "p0", "p1", "100", "100"}));
    bus.Dispatch();
    EXPECT_EQ(bus.QueueLength(), 0);
    // Only 33 ("p0" is missing) and 36 (upload of "p0") started Patchwarden.
    EXPECT_EQ(processes.calls.size(), 2u);
}
} // namespace
