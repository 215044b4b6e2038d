// The shaped message window with its page view on the X display: the guide's text shows in our own page and a
// link in it reaches the client as a command.
#include "testsupport/Wait.h"
#include "ui/browser/BrowserModule.h"
#include "ui/browser/tests/BrowserTestSupport.h"
#include "ui/message/CShapeMessageDlg.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace browsertest;

TEST(CShapeMessageDlgWebTest, ShowsTheGuideTextAndPassesItsLinks)
{
    App();
    Recorder recorder;
    CShapeMessageDlg::Context context;
    // The guide's texts come from the pet server and speak with the jump-link server's voice.
    context.browser = recorder.Config(QStringLiteral("http://127.0.0.1:9"));
    context.petWindow = [] { return ScreenRect{600, 500, 850, 850}; };
    CShapeMessageDlg dialog(std::move(context));
    EXPECT_FALSE(BrowserModule::Loaded()) << "no web engine before the first message";

    dialog.ShowHtmlMessage("<p id=\"text\">双击你的狗狗，和它打个招呼吧！</p>"
                           "<a id=\"go\" href=\"tumblekin://doAction/id=28\">好的</a>");
    dialog.ShowAbovePet();
    ASSERT_NE(ViewOf(dialog.Pane()), nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(619, 436));
    QString text;
    ASSERT_TRUE(hltest::WaitRunningEvents(
        [&]
        {
            ViewOf(dialog.Pane())->page()->toPlainText([&text](const QString& t) { text = t; });
            QTest::qWait(100);
            return text.contains(QStringLiteral("双击你的狗狗，和它打个招呼吧！"));
        },
        20000))
        << "page text: " << text.toStdString();
    QTest::qWait(500); // let it paint
    SaveShot(dialog, "win-a-guide-message.png");

    Click(dialog.Pane(), "go");
    ASSERT_TRUE(hltest::WaitRunningEvents([&] { return !recorder.commands.empty(); }, 30000));
    EXPECT_NE(recorder.commands.front().find("id=28"), std::string::npos) << recorder.commands.front();
}
