/*
 * Checks which page addresses CommandSender lets send commands, against a temporary Content folder
 * that holds one real page and a link pointing to a file outside it. The cases expect trust for
 * the jump origin's exact scheme, host and port, whatever the scheme's case, and for an existing
 * local file that lies within Content; every other address is refused. IsCommand is checked for
 * the command scheme in any letter case.
 */
#include "ui/browser/CommandSender.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
TEST(CommandSenderTest, OnlyTheJumpOriginAndOurContentPagesMaySendCommands)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("Content/pages/100"));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(root.filePath(QStringLiteral("Content/pages/100/index.html"))).open(QIODevice::WriteOnly);
    QFile(root.filePath(QStringLiteral("outside.html"))).open(QIODevice::WriteOnly);
    // A link inside Content to the outside file, which must not count as inside.
    QFile::link(root.filePath(QStringLiteral("outside.html")), root.filePath(QStringLiteral("Content/link.html")));
    const CommandSender sender(QUrl(QStringLiteral("http://127.0.0.1:8090")), root.filePath(QStringLiteral("Content")));

    struct Case
    {
        QString page;
        bool trusted;
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:8090/100/"), true},
        {QStringLiteral("HTTP://127.0.0.1:8090/140/index.html?x=1"), true},
        {QStringLiteral("http://127.0.0.1:8091/100/"), false},  // another port
        {QStringLiteral("https://127.0.0.1:8090/100/"), false}, // another scheme
        {QStringLiteral("http://evil.example:8090/"), false},
        {QStringLiteral("http://user@127.0.0.1:8090/"), false},
        {QStringLiteral("http://127.0.0.1.evil.example:8090/"), false},
        {QStringLiteral("about:blank"), false},
        {QStringLiteral("data:text/html,<a href=tumblekin://x>"), false},
        {QUrl::fromLocalFile(root.filePath(QStringLiteral("Content/pages/100/index.html"))).toString(), true},
        {QUrl::fromLocalFile(root.filePath(QStringLiteral("Content/pages/../../outside.html"))).toString(), false},
        {QUrl::fromLocalFile(root.filePath(QStringLiteral("Content/link.html"))).toString(), false},
        {QUrl::fromLocalFile(root.filePath(QStringLiteral("Content/missing.html"))).toString(), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sender.IsTrusted(QUrl(c.page)), c.trusted) << c.page.toStdString();

    EXPECT_TRUE(CommandSender::IsCommand(QUrl(QStringLiteral("TUMBLEKIN://doAction/id=28"))));
    EXPECT_FALSE(CommandSender::IsCommand(QUrl(QStringLiteral("http://x/"))));
}
} // namespace
