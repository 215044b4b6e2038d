/*
 * Runs a table of server lines through ParseServerLine as a parameterized suite, then checks
 * SplitFields, CutLine and ReadServerFile, the latter on files written into a temporary folder.
 * Each row gives the line, the current directory, whether it should parse and the record it should
 * produce.
 */
#include "platform/updater/ServerLine.h"
#include "testsupport/TempFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace
{
struct LineCase
{
    const char* line;
    const char* currentDirectory;
    bool valid;
    hl::ServerLine expected;
};

// Lets gtest show a failing case as its quoted line.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

// User and password default to empty, as a fresh record keeps them after an 8-field line.
hl::ServerLine Record(const char* name, const char* host, int port, const char* upload, const char* local,
                      const char* remote, const char* uploadHost, int uploadPort, const char* user = "",
                      const char* password = "")
{
    hl::ServerLine r;
    r.name = name;
    r.ftpHost = host;
    r.ftpPort = port;
    r.uploadDirectory = upload;
    r.localContentDirectory = local;
    r.remoteContentDirectory = remote;
    r.uploadHost = uploadHost;
    r.uploadPort = uploadPort;
    r.user = user;
    r.password = password;
    return r;
}

// Rows cover 8 and 10 fields, a trailing CR LF, empty pieces from doubled or edge commas (skipped,
// so the fourth row still has 8 fields), and rejected counts of 9, 3, 0 and 11 fields.
const LineCase kLines[] = {
    {"a,b,21,c,d,e,f,22", "/g", true, Record("a", "b", 21, "c", "/gd/", "e/", "f", 22)},
    {"a,b,21,c,d,e,f,22,u,p", "/g", true, Record("a", "b", 21, "c", "/gd/", "e/", "f", 22, "u", "p")},
    {"a,b,21,c,d,e,f,22\r\n", "/g", true, Record("a", "b", 21, "c", "/gd/", "e/", "f", 22)},
    {",a,,b,21,,c,d,e,f,22,", "/g", true, Record("a", "b", 21, "c", "/gd/", "e/", "f", 22)},
    // Field 4 is appended to the current directory without a separator; "\" becomes "/".
    {"a,b,21,c,\\Content,e,f,22", "/game", true, Record("a", "b", 21, "c", "/game/Content/", "e/", "f", 22)},
    {"a,b,21,c,Content/,e/,f,22", "/game", true, Record("a", "b", 21, "c", "/gameContent/", "e/", "f", 22)},
    {"a,b,21,c,d,e\\,f,22", "/g", true, Record("a", "b", 21, "c", "/gd/", "e\\", "f", 22)},
    // Blanks belong to the field; ports read like stream extraction.
    {" n ,h,  2121xyz,c,d,e,f,-5", "/g", true, Record(" n ", "h", 2121, "c", "/gd/", "e/", "f", -5)},
    {"a,b,port,c,d,e,f,99999999999", "/g", true, Record("a", "b", 0, "c", "/gd/", "e/", "f", 2147483647)},
    {"a,b,21,c,d,e,f,22,u", "/g", false, {}},
    {"a,,b", "/g", false, {}},
    {"", "/g", false, {}},
    {"a,b,21,c,d,e,f,22,u,p,x", "/g", false, {}},
};

class ServerLineCasesTest : public ::testing::TestWithParam<LineCase>
{
};

// ServerLine has no equality operator, so fields are compared one by one, and a failure names the
// field that differs.
void ExpectEqual(const hl::ServerLine& actual, const hl::ServerLine& expected)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.ftpHost, expected.ftpHost);
    EXPECT_EQ(actual.ftpPort, expected.ftpPort);
    EXPECT_EQ(actual.uploadDirectory, expected.uploadDirectory);
    EXPECT_EQ(actual.localContentDirectory, expected.localContentDirectory);
    EXPECT_EQ(actual.remoteContentDirectory, expected.remoteContentDirectory);
    EXPECT_EQ(actual.uploadHost, expected.uploadHost);
    EXPECT_EQ(actual.uploadPort, expected.uploadPort);
    EXPECT_EQ(actual.user, expected.user);
    EXPECT_EQ(actual.password, expected.password);
}
} // namespace

TEST_P(ServerLineCasesTest, ParsesOrLeavesRecordUnchanged)
{
    const LineCase& c = GetParam();
    hl::ServerLine record;
    // Invalid rows start from a record filled with "keep" values, so any write before the line is
    // rejected shows up against the copy.
    if (!c.valid)
        record = Record("keep", "keep", 1, "keep", "keep", "keep", "keep", 2, "keep", "keep");
    const hl::ServerLine before = record;
    EXPECT_EQ(hl::ParseServerLine(record, c.line, c.currentDirectory), c.valid);
    ExpectEqual(record, c.valid ? c.expected : before);
}

INSTANTIATE_TEST_SUITE_P(Lines, ServerLineCasesTest, ::testing::ValuesIn(kLines));

TEST(ServerLineTest, SplitFieldsSkipsEveryRunOfSeparators)
{
    // Leading, doubled and trailing separators, CR LF included, all vanish, and a line of nothing
    // but separators gives no field.
    EXPECT_EQ(hl::SplitFields(",,a,,b\r\n,c,", ",\r\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(hl::SplitFields(",,\r\n", ",\r\n").empty());
}

TEST(ServerLineTest, CutLineKeepsWholeCharacters)
{
    EXPECT_EQ(hl::CutLine("abc", 3), "abc");
    // Four bytes would split the three-byte character, so the cut falls back to the boundary
    // before it, leaving "ab".
    EXPECT_EQ(hl::CutLine("ab\xe4\xb8\xad", 4), "ab"); // a three-byte character that does not fit
    EXPECT_EQ(hl::CutLine("ab\xe4\xb8\xad", 5), "ab\xe4\xb8\xad");
}

class ServerLineFileTest : public ::testing::Test
{
protected:
    void SetUp() override { dir_ = temp_.Path(); }
    std::string Write(const std::string& text)
    {
        const std::string path = dir_ + "/UpdateServer.txt";
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before ReadServerFile opens it.
        std::ofstream(path) << text;
        return path;
    }
    hltest::TempFolder temp_{"serverline"};
    std::string dir_;
};

TEST_F(ServerLineFileTest, ReadsOnlyTheFirstLine)
{
    hl::ServerLine record;
    // Only the first line is parsed; field 4 "d" is appended straight to "/r", giving "/rd/".
    EXPECT_TRUE(hl::ReadServerFile(record, Write("a,b,21,c,d,e,f,22\nx,y,1,2,3,4,5,6\n"), "/r"));
    EXPECT_EQ(record.name, "a");
    EXPECT_EQ(record.localContentDirectory, "/rd/");
}

TEST_F(ServerLineFileTest, InvalidFirstLineStillCountsAsRead)
{
    hl::ServerLine record;
    // Three fields fail ParseServerLine, yet the file had a first line, so the call still returns
    // true and the record stays default.
    EXPECT_TRUE(hl::ReadServerFile(record, Write("not,a,line\n"), "/r"));
    EXPECT_TRUE(record.name.empty());
}

TEST_F(ServerLineFileTest, MissingOrEmptyFileIsNoLine)
{
    hl::ServerLine record;
    EXPECT_FALSE(hl::ReadServerFile(record, dir_ + "/absent.txt", "/r"));
    // A missing file fails to open; an empty one opens, but getline finds no line.
    EXPECT_FALSE(hl::ReadServerFile(record, Write(""), "/r"));
}

TEST_F(ServerLineFileTest, LongLineIsCutBeforeParsing)
{
    // Only the first 199 bytes are read, so the last field ends there.
    const std::string line = "a,b,21,c,d,e,f,22,u," + std::string(190, 'p');
    // The prefix up to the password is 20 bytes, so the 199-byte cut leaves 179 of the 190 'p'
    // characters as the password.
    hl::ServerLine record;
    EXPECT_TRUE(hl::ReadServerFile(record, Write(line), "/r"));
    EXPECT_EQ(record.password.size(), 199u - 20u);
}
