#include "app/entry/CrashReport.h"
#include "app/entry/CrashBox.h"
#include "app/entry/CrashReportWriter.h"
#include "app/entry/CrashSignals.h"
#include "app/entry/CrashText.h"
#include "platform/PetWindowNames.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

#include "platform/Mailslot.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The faults below are wanted: the undefined-behaviour checks of a sanitized build would stop the process
// before the signal the handlers are tested with.
#define HL_WANTED_FAULT __attribute__((no_sanitize("undefined")))

// Outside the anonymous namespace and never inlined, so that the backtrace can name it.
HL_WANTED_FAULT __attribute__((noinline)) void CrashTestWriteNull()
{
    // A marker in the crashing frame, so the dumped stack can be recognised.
    volatile char marker[16] = {'H', 'L', 'S', 'T', 'A', 'C', 'K', 'M', 'A', 'R', 'K'};
    *static_cast<volatile int*>(nullptr) = marker[0];
}

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

volatile int g_zero = 0;

HL_WANTED_FAULT void ReadNull()
{
    g_zero = *static_cast<volatile int*>(nullptr);
}
HL_WANTED_FAULT void DivideByZero()
{
    g_zero = 7 / g_zero;
}
void Trap()
{
    __builtin_trap();
}
void Abort()
{
    std::abort();
}
void RaiseBus()
{
    ::raise(SIGBUS);
}
void ThrowUncaught()
{
    throw std::runtime_error("boom from the frame loop");
}

/// An exception leaving `body` ends the process through std::terminate instead of reaching the test runner.
void RunWithoutCatching(void (*body)()) noexcept
{
    body();
}

/// The stack lines of a range of words, as the report writes them.
std::string StackLines(std::uintptr_t from, std::uintptr_t end, const std::string& folder)
{
    const std::string path = folder + "/stack.txt";
    CrashText out;
    if (!out.create(path.c_str()))
        return "cannot create " + path;
    CrashReportWriter::WriteStackRange(out, from, end);
    out.close();
    return ReadText(path);
}

std::string Address(const void* at)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%08lx: ", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(at)));
    return text;
}

TEST(CrashReportStackTest, TenWordsGiveTwoFullLinesAndOneOfTwoWordsPaddedWithEighteenBlanks)
{
    hltest::TempFolder temp{"hl-stack"};
    // "ABCD" "EFGH" ... as words, lowest byte first; the last word holds bytes shown as dots.
    alignas(4) std::uint32_t words[10];
    std::memcpy(words, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345abcd", 36);
    words[9] = 0x7F1F0A41;
    const auto from = reinterpret_cast<std::uintptr_t>(words);
    const std::string expected = Address(&words[0]) + "44434241 48474645 4c4b4a49 504f4e4d ABCDEFGHIJKLMNOP\r\n" +
                                 Address(&words[4]) + "54535251 58575655 31305a59 35343332 QRSTUVWXYZ012345\r\n" +
                                 Address(&words[8]) + "64636261 7f1f0a41 " + std::string(18, ' ') + "abcdA...\r\n\r\n";
    EXPECT_EQ(StackLines(from, from + sizeof words, temp.Path()), expected);
    // A range that does not hold a whole word has no line.
    EXPECT_EQ(StackLines(from, from + 3, temp.Path()), "\r\n");
}

TEST(CrashReportStackTest, AFaultWhileReadingEndsTheDumpAfterTheWordsRead)
{
    hltest::TempFolder temp{"hl-stack"};
    const long page = ::sysconf(_SC_PAGESIZE);
    void* pages = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    auto* last = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pages) + page) - 2;
    last[0] = 0x11223344;
    last[1] = 0x55667788;
    const auto from = reinterpret_cast<std::uintptr_t>(last);
    EXPECT_EQ(StackLines(from, from + 16, temp.Path()),
              Address(last) + "11223344 55667788 Exception encountered during stack dump.\r\n");
    ::munmap(pages, 2 * page);
}

/// A temporary install root with a recording Patchwarden and its own runtime folder; crashes run in a
/// forked child in its Binaries folder, as the client runs.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = temp.Path();
        binaries = root + "/Binaries";
        ::mkdir(binaries.c_str(), 0755);
        ::mkdir((root + "/run").c_str(), 0700);
        ::setenv("TUMBLEKIN_RUNTIME_DIR", (root + "/run").c_str(), 1);
        const std::string stub = root + "/Patchwarden";
        std::ofstream out(stub);
        out << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << root << "/args.tmp\"\npwd >> \"" << root << "/args.tmp\"\nmv \""
            << root << "/args.tmp\" \"" << root << "/args.txt\"\n";
        out.close();
        ::chmod(stub.c_str(), 0755);
        // The program that shows the crash box: records its arguments.
        std::ofstream box(root + "/box");
        box << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << root << "/box.tmp\"\nmv \"" << root << "/box.tmp\" \"" << root
            << "/box.txt\"\n";
        box.close();
        ::chmod((root + "/box").c_str(), 0755);
    }

    /// Runs `body` in a child with the handlers installed; returns the signal that ended it (0: none).
    int CrashInChild(void (*body)(), const std::string& user)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            if (::chdir(binaries.c_str()) != 0)
                ::_exit(120);
            SetCrashUserName(user);
            CrashSignals::Install(binaries, "WinMain", root + "/box");
            RunWithoutCatching(body);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    hltest::TempFolder temp{"hl-crash"};
    std::string root;
    std::string binaries;
};

TEST_F(CrashReportTest, SegmentationFaultWritesReportAndDumpAndHandsThemOver)
{
    hl::MailslotReader slot(hl::kTumblekinMailslot);
    EXPECT_EQ(CrashInChild(CrashTestWriteNull, "Anna"), SIGSEGV) << "must end as without the handler";

    const std::string log = ReadText(binaries + "/ERRORLOG.TXT");
    for (const char* expected :
         {"caused an Access Violation (0xc0000005) \r\nin module ", "Exception handler called in WinMain.\r\n",
          "Failure: fatal signal SIGSEGV\r\n", "Error occurred at ", "processor(s), type ", "Version: 1.0.3.0\r\n",
          "Write to location 00000000 caused an access violation.\r\n", "\r\nContext:\r\nRDI:    0x",
          "\r\nBytes at CS:EIP:\r\n", "\r\n\r\nStack:\r\n", "\r\nBacktrace:\r\n", "\r\n\r\nModule 1\r\n",
          "\r\n===== [end of ERRORLOG.TXT] =====\r\n"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log.substr(0, 2000);
    // The report's own layout, in its order, lines that follow each other kept together; what this system
    // adds (the failure, the version, the call chain) only after the report's end.
    std::size_t at = 0;
    for (const char* part : {" caused an Access Violation (0xc0000005) \r\nin module ",
                             ".\r\n\r\nException handler called in WinMain.\r\nError occurred at ",
                             " processor(s), type ",
                             "% memory in use.\r\n",
                             " MBytes paging file free.\r\n",
                             " MBytes user address space.\r\n",
                             " MBytes user address space free.\r\nWrite to location 00000000 caused an access "
                             "violation.\r\n\r\nContext:\r\n",
                             "\r\nBytes at CS:EIP:\r\n",
                             "\r\n\r\nStack:\r\n",
                             "\r\n\r\nModule 1\r\n",
                             "\r\nChecksum:   0x",
                             "  Time Stamp: 0x",
                             "\r\nFile Size:  ",
                             "\r\nVersion Information:\r\n   Company:    ",
                             "\r\n   Product:    ",
                             "\r\n   FileDesc:   ",
                             "\r\n   FileVer:    ",
                             "\r\n   ProdVer:    ",
                             "\r\n\r\n===== [end of ERRORLOG.TXT] =====\r\n",
                             "\r\nFailure: fatal signal SIGSEGV\r\nVersion: 1.0.3.0\r\n\r\nBacktrace:\r\n"})
    {
        const std::size_t found = log.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << log.substr(0, 3000);
        at = found + std::string(part).size();
    }
    // The test program itself carries the program's version; a shared library the numbers of its file name.
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex("app_crash_tests\r\nImage Base: 0x[0-9a-f]+  Image Size: 0x[0-9a-f]+\r\nChecksum:   0x[0-9a-f]{8}  "
                   "Time Stamp: 0x[0-9a-f]{8}\r\nFile Size:  [^\r]*\r\nVersion Information:\r\n   Company:    \r\n   "
                   "Product:    app_crash_tests\r\n   FileDesc:   app_crash_tests\r\n   FileVer:    1.0.3.0\r\n   "
                   "ProdVer:    1.0.3.0\r\n")))
        << log.substr(log.find("Module 1"), 1500);
    EXPECT_TRUE(
        std::regex_search(log, std::regex("/libc\\.so\\.6\r\n(?:[^\r]*\r\n){7}   FileVer:    6\\.0\\.0\\.0\r\n")))
        << log.substr(log.find("Module 1"), 3000);
    EXPECT_TRUE(std::regex_search(log, std::regex("\n0x[0-9a-f]{8,}: ([0-9a-f]{8} ){4}[^\r]{16}\r\n")));
    EXPECT_TRUE(std::regex_search(log, std::regex("CrashTestWriteNull[^\n]*\\[0x[0-9a-f]+\\]\n")))
        << log.substr(log.find("Backtrace"), 800);
    EXPECT_NE(log.find("app_crash_tests\r\nImage Base: 0x"), std::string::npos);

    const std::string dump = ReadText(binaries + "/CRASH.DMP");
    for (const char* expected : {"HLCRASHDUMP 1\nsignal 11\n", "\nregisters\nR8 0x", "\nRIP 0x", "\nRSP 0x",
                                 "\nstack 0x", "HLSTACKMARK", "\nmodules\n", "app_crash_tests\n", "[stack]\n"})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected;

    EXPECT_EQ(ReadText(binaries + "/ Anna.dmp"), dump);
    ASSERT_TRUE(hltest::WaitFor([&] { return Exists(root + "/args.txt"); }, 3000, 20)) << "Patchwarden was not started";
    EXPECT_EQ(ReadText(root + "/args.txt"), "-post|Binaries/ Anna.dmp|" + root + "\n");
    // The failed process cannot show a window any more: the box comes from a process of its own.
    ASSERT_TRUE(hltest::WaitFor([&] { return Exists(root + "/box.txt"); }, 3000, 20))
        << "the crash box was not started";
    EXPECT_EQ(ReadText(root + "/box.txt"), std::string(CrashBox::kArgument) + "|");
    const auto opened = slot.read(2000);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(std::string(opened->begin(), opened->end()), std::string(hl::kOpenedNotice, hl::kOpenedNoticeSize));
}

struct FailureCase
{
    const char* name;
    void (*body)();
    int endingSignal;
    const char* description;
    const char* failure;
};

TEST_F(CrashReportTest, EachKindOfFailureIsNamedAndEndsTheProcessAsBefore)
{
    const FailureCase cases[] = {
        {"read", ReadNull, SIGSEGV, "an Access Violation (0xc0000005)", "Read from location 00000000"},
        {"divide", DivideByZero, SIGFPE, "an Integer Divide by Zero (0xc0000094)", "fatal signal SIGFPE"},
        {"trap", Trap, SIGILL, "an Illegal Instruction (0xc000001d)", "fatal signal SIGILL"},
        {"abort", Abort, SIGABRT, "an Unknown exception type (0x40000015)", "fatal signal SIGABRT"},
        {"bus", RaiseBus, SIGBUS, "an In Page Error (0xc0000006)", "fatal signal SIGBUS"},
        {"terminate", ThrowUncaught, SIGABRT, "a Microsoft C++ Exception (0xe06d7363)",
         "uncaught exception: boom from the frame loop"},
    };
    for (const FailureCase& c : cases)
    {
        ::unlink((root + "/args.txt").c_str());
        EXPECT_EQ(CrashInChild(c.body, ""), c.endingSignal) << c.name;
        const std::string log = ReadText(binaries + "/ERRORLOG.TXT");
        EXPECT_NE(log.find(c.description), std::string::npos) << c.name << "\n" << log.substr(0, 600);
        EXPECT_NE(log.find(c.failure), std::string::npos) << c.name;
        EXPECT_NE(log.find("[end of ERRORLOG.TXT]"), std::string::npos) << c.name;
        // An empty user name still names a copy: a blank and ".dmp".
        EXPECT_TRUE(hltest::WaitFor([&] { return Exists(root + "/args.txt"); }, 3000, 20)) << c.name;
        EXPECT_EQ(ReadText(binaries + "/ .dmp"), ReadText(binaries + "/CRASH.DMP")) << c.name;
    }
}

void ReportThenFault()
{
    if (WriteCrashReport(::getenv("HL_CRASH_FOLDER"), "first failure", "WinMain") != 1)
        ::_exit(3);
    CrashTestWriteNull();
}

TEST_F(CrashReportTest, SecondCrashInTheSameProcessIsNotReported)
{
    ::setenv("HL_CRASH_FOLDER", binaries.c_str(), 1);
    EXPECT_EQ(CrashInChild(ReportThenFault, "Anna"), SIGSEGV);
    const std::string log = ReadText(binaries + "/ERRORLOG.TXT");
    EXPECT_NE(log.find("Failure: first failure\r\n"), std::string::npos);
    EXPECT_EQ(log.find("SIGSEGV"), std::string::npos);
    EXPECT_NE(ReadText(binaries + "/CRASH.DMP").find("\nsignal 0\n"), std::string::npos);
    ::usleep(200000);
    EXPECT_NE(::access((root + "/args.txt").c_str(), F_OK), 0) << "the fault must not start an upload";
    EXPECT_NE(::access((root + "/box.txt").c_str(), F_OK), 0) << "the fault must not show a second box";
    EXPECT_NE(::access((binaries + "/ Anna.dmp").c_str(), F_OK), 0);
}

// Under a debugger the report and the dump are written, but no box is shown and the failure passes on to the
// debugger (the result is 0, so no upload is started).
TEST_F(CrashReportTest, UnderADebuggerTheReportIsWrittenAndNoBoxIsShown)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(99);
        ::raise(SIGSTOP); // the tracer sees the child before it reports
        hl::RecordingMessageBox boxes;
        hl::Services services = hl::Services::current();
        services.messageBox = &boxes;
        hl::Services::install(services);
        const int result = WriteCrashReport(binaries, "under a debugger", "WinMain");
        ::_exit(result * 10 + static_cast<int>(boxes.boxes.size()));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status))
        ::ptrace(PTRACE_CONT, pid, nullptr, WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99)
        GTEST_SKIP() << "this machine does not let a process be traced";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a report under a debugger must return 0 and show no box";
    EXPECT_NE(ReadText(binaries + "/ERRORLOG.TXT").find("Failure: under a debugger\r\n"), std::string::npos);
    EXPECT_EQ(::access((binaries + "/CRASH.DMP").c_str(), F_OK), 0);
}

TEST_F(CrashReportTest, UnwritableFolderGivesNoReportAndLetsTheFailureGoOn)
{
    EXPECT_EQ(WriteCrashReport(root + "/missing", "boom", "WinMain"), 0);
    EXPECT_EQ(WriteCrashReport(binaries, "boom", "WinMain"), 0) << "once per process, also after a failure";
    EXPECT_NE(::access((binaries + "/ERRORLOG.TXT").c_str(), F_OK), 0);
}
} // namespace
