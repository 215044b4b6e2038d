// The status card in the assembled client, logged in to the stand-in pet server: the tray icon's hover
// shows the card at the cursor with the record the server sent; a record without a status text leaves the
// status rows blank.
#include "platform/tetherline/PetDog.h"
#include "testsupport/AssembledClient.h"
#include "testsupport/AssembledPetServer.h"
#include "ui/status/CStatusDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Last: the X headers define names (None, Bool, Status) the others use.
#include "testsupport/ClientXDriver.h"

namespace
{
constexpr int kWaitMs = 20000;
const QSize kCardSize(142, 233);
constexpr UINT kTrayMessage = WM_APP + 10;
constexpr WPARAM kTrayIcon = 2009;

/// Dark pixels of the row's value: the rows are written in black, the labels (left of the rows) in brown.
int Ink(const QImage& card, int row)
{
    const QRect rect = CStatusDlg::RowRect(row);
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
        {
            const QColor c = card.pixelColor(x, y);
            ink += c.red() < 90 && c.green() < 90 && c.blue() < 90;
        }
    return ink;
}

PetDog Record(const char* status)
{
    PetDog dog;
    dog.id = 10;
    dog.userId = 1;
    std::strcpy(dog.firstLine, "husky");
    std::strcpy(dog.name, "Snow");
    dog.level = 12;
    dog.attendTimeToday = 75;
    dog.attendTime = 3000;
    std::strcpy(dog.statusText, status);
    return dog;
}

/// The card as the tray icon's hover shows it, once it shows what `ready` wants.
std::optional<QImage> HoverCard(AssembledClient& client, uitest::ClientXDriver& x,
                                const std::function<bool(const QImage&)>& ready)
{
    std::optional<QImage> shown;
    hltest::WaitFor(
        [&]
        {
            client.Post(kTrayMessage, kTrayIcon, WM_MOUSEHOVER);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::optional<QRect> card = x.FindWindow(kCardSize);
            if (!card)
                return false;
            const QImage image = x.Grab(*card);
            if (!ready(image))
                return false;
            shown = image;
            return true;
        },
        kWaitMs);
    return shown;
}

TEST(CStatusDlgClientTest, TheTrayHoverShowsTheServersRecordAtTheCursor)
{
    AssembledPetServer server;
    AssembledClient::Options options;
    options.server = &server;
    AssembledClient client(options);
    if (!client.Usable())
        GTEST_SKIP() << client.SkipReason();
    uitest::ClientXDriver x;
    ASSERT_TRUE(x.Ready());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForWindow()) << client.Log();
    ASSERT_TRUE(server.WaitForLogin()) << client.Log();
    const QPoint cursor(900, 700);
    x.MoveTo(cursor);

    // A record without a status text: owner, pet, breed, level and the times; no status rows.
    server.Server().PushDogs({Record("")});
    // The login's record has a status text, so the card counts as showing the pushed one once its status rows
    // are blank; a card that keeps them filled ends the wait without a card.
    const auto bare = HoverCard(client, x,
                                [](const QImage& card)
                                {
                                    int statusInk = 0;
                                    for (int row : {4, 5, 6, 7, 8})
                                        statusInk += Ink(card, row);
                                    return Ink(card, 0) > 0 && Ink(card, 3) > 0 && statusInk == 0;
                                });
    ASSERT_TRUE(bare) << "no card with the record\n" << client.Log();
    const std::optional<QRect> card = x.FindWindow(kCardSize);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->bottomRight() + QPoint(1, 1), cursor) << "its bottom-right corner is on the cursor";
    for (int row : {0, 1, 2, 3, 9, 10})
        EXPECT_GT(Ink(*bare, row), 0) << "row " << row + 1;
    for (int row : {4, 5, 6, 7, 8})
        EXPECT_EQ(Ink(*bare, row), 0) << "row " << row + 1;

    // Hidden when the icon's hover ends, then a record with a status text fills the status rows.
    ASSERT_TRUE(client.Post(kTrayMessage, kTrayIcon, WM_MOUSELEAVE));
    EXPECT_TRUE(hltest::WaitFor([&] { return !x.FindWindow(kCardSize); }, kWaitMs));
    server.Server().PushDogs({Record("0123")});
    const auto full = HoverCard(client, x, [](const QImage& card) { return Ink(card, 4) > 0; });
    ASSERT_TRUE(full) << "the status rows stay blank\n" << client.Log();
    for (int row = 0; row < CStatusDlg::kRows; ++row)
        EXPECT_GT(Ink(*full, row), 0) << "row " << row + 1;
    if (const char* shot = std::getenv("HL_STATUS_SCREENSHOT"))
        full->save(QString::fromUtf8(shot));

    ASSERT_TRUE(client.Close());
    const AssembledClient::Exit exit = client.WaitForExit(40000);
    EXPECT_TRUE(exit.Clean()) << exit.Describe() << "\n" << client.Log();
}
} // namespace
