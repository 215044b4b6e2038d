/*
 * Writes the text report ERRORLOG.TXT and the raw CRASH.DMP into the captured folder with
 * CrashText and plain system calls. Write builds the report in a fixed order: header with
 * exception code and faulting module, system lines, register context, stack words and module list;
 * after the end marker come the failure text, program version and a backtrace, and only once the
 * report is closed is the dump written. Signals turn into exception codes through kSignalCodes,
 * and codes into phrases through kDescriptions. Memory is read with process_vm_readv on the
 * process itself, so an unmapped address gives a failed read instead of a new fault. Every process
 * detail comes from CrashEnvironment::Current(), so Capture must have run first.
 */
#include "app/entry/CrashReportWriter.h"
#include "app/system/ProgramVersion.h"

#include "app/entry/CrashEnvironment.h"
#include "app/entry/CrashMaps.h"
#include "app/entry/CrashModuleInfo.h"
#include "app/entry/CrashText.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

namespace
{
// Pairs a report exception code with the phrase that follows "caused" in the header.
struct CodeName
{
    std::uint32_t code;
    const char* name;
};

const CodeName kDescriptions[] = {
    {0x40010005, "a Control-C"},
    {0x40010008, "a Control-Break"},
    {0x80000002, "a Datatype Misalignment"},
    {0x80000003, "a Breakpoint"},
    {0xC0000005, "an Access Violation"},
    {0xC0000006, "an In Page Error"},
    {0xC0000017, "a No Memory"},
    {0xC000001D, "an Illegal Instruction"},
    {0xC0000025, "a Noncontinuable Exception"},
    {0xC0000026, "an Invalid Disposition"},
    {0xC000008C, "a Array Bounds Exceeded"},
    {0xC000008D, "a Float Denormal Operand"},
    {0xC000008E, "a Float Divide by Zero"},
    {0xC000008F, "a Float Inexact Result"},
    {0xC0000090, "a Float Invalid Operation"},
    {0xC0000091, "a Float Overflow"},
    {0xC0000092, "a Float Stack Check"},
    {0xC0000093, "a Float Underflow"},
    {0xC0000094, "an Integer Divide by Zero"},
    {0xC0000095, "an Integer Overflow"},
    {0xC0000096, "a Privileged Instruction"},
    {0xC00000FD, "a Stack Overflow"},
    {0xC0000142, "a DLL Initialization Failed"},
    {0xE06D7363, "a Microsoft C++ Exception"},
};

/// Signals and their detail codes as the exception codes of the report; code 0 matches any detail.
struct SignalCode
{
    int signal;
    int detail;
    std::uint32_t code;
};

// The first matching entry wins, so each signal's specific details come before its catch-all
// detail 0: SIGILL with ILL_PRVOPC gives 0xC0000096, any other SIGILL 0xC000001D.
const SignalCode kSignalCodes[] = {
    {SIGFPE, FPE_INTDIV, 0xC0000094}, {SIGFPE, FPE_INTOVF, 0xC0000095}, {SIGFPE, FPE_FLTDIV, 0xC000008E},
    {SIGFPE, FPE_FLTOVF, 0xC0000091}, {SIGFPE, FPE_FLTUND, 0xC0000093}, {SIGFPE, FPE_FLTRES, 0xC000008F},
    {SIGFPE, FPE_FLTINV, 0xC0000090}, {SIGFPE, FPE_FLTSUB, 0xC000008C}, {SIGILL, ILL_PRVOPC, 0xC0000096},
    {SIGILL, 0, 0xC000001D},          {SIGBUS, BUS_ADRALN, 0x80000002}, {SIGBUS, 0, 0xC0000006},
    {SIGSEGV, 0, 0xC0000005},         {SIGTRAP, 0, 0x80000003},         {SIGINT, 0, 0x40010005},
};

/// What abort() reports as an exit code on the original platform: not in the description table.
constexpr std::uint32_t kAbortCode = 0x40000015;
// Reported when there is no signal at all (signal 0).
constexpr std::uint32_t kCppExceptionCode = 0xE06D7363;
// Upper bound on the stack bytes dumped above the stack pointer.
constexpr std::uintptr_t kStackDumpBytes = 12288;

bool ReadMemory(std::uintptr_t address, void* out, std::size_t size)
{
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // Success only when the whole range is read; a partial read counts as failure.
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

std::uintptr_t Register(const ucontext_t* ctx, int index)
{
    // With no context every register reads as 0, so the report can still be written.
    return ctx ? static_cast<std::uintptr_t>(ctx->uc_mcontext.gregs[index]) : 0;
}

/// "%d/%d/%d %02d:%02d:%02d" in local time, seconds in steps of two as the report format has them.
void WriteLocalTime(CrashText& out, long long utcSeconds)
{
    const long long local = utcSeconds + CrashEnvironment::Current().utcOffsetSeconds;
    long long days = local / 86400;
    long long secs = local % 86400;
    // % truncates toward zero, so a negative local time gives negative secs; the correction
    // borrows a day: -1 becomes day -1 at 86399 seconds, shown as 23:59:58.
    if (secs < 0)
        secs += 86400, --days;
    // Days since 1970-01-01 to a civil date.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // Trace for local 0: days 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day 1, month 1,
    // year 1970, so "1/1/1970 00:00:00".
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // Seconds round down to an even number: 59 becomes 58.
    const long long hh = secs / 3600, mm = secs / 60 % 60, ss = secs % 60 / 2 * 2;
    out.dec(month).character('/').dec(day).character('/').dec(year).character(' ');
    out.character(static_cast<char>('0' + hh / 10)).character(static_cast<char>('0' + hh % 10)).character(':');
    out.character(static_cast<char>('0' + mm / 10)).character(static_cast<char>('0' + mm % 10)).character(':');
    out.character(static_cast<char>('0' + ss / 10)).character(static_cast<char>('0' + ss % 10));
}

long long MegaBytes(unsigned long long bytes)
{
    // Rounds up to whole MiB: 1 byte gives 1, 0x100000 gives 1, 0x100001 gives 2.
    return static_cast<long long>((bytes + 0xFFFFF) >> 20);
}

/// The address space a process may map: its limit, else what the processor's user half holds.
unsigned long long UserAddressSpace()
{
    rlimit limit{};
    // An infinite limit falls back to the fixed size below.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
    return 0x7FFFFFFFF000ull;
}

/// The bytes the process has mapped (the first number of /proc/self/statm, in pages); 0 when unknown.
unsigned long long MappedBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long long pages = 0;
    // Stops at the first non-digit, the space after the size; a failed read (n is -1) gives 0
    // pages.
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + static_cast<unsigned>(text[i] - '0');
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

void WriteSystemLines(CrashText& out)
{
    const CrashEnvironment& env = CrashEnvironment::Current();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    out.text("Error occurred at ");
    WriteLocalTime(out, now.tv_sec);
    out.text(".\r\n").text(env.programPath).text(", run by ").text(env.systemUser).text(".\r\n");
    utsname names{};
    const bool named = ::uname(&names) == 0;
    out.text("Operating system:  ").text(named ? names.sysname : "Unknown").text(" (");
    out.text(named ? names.release : "0.0.0").text(").\r\n");
    // 8664: the processor type number of x86-64.
    out.dec(env.processors).text(" processor(s), type ").dec(8664).text(".\r\n");
    struct sysinfo mem
    {
    };
    if (::sysinfo(&mem) == 0)
    {
        // A mem_unit of 0 is treated as 1 so the sizes are still counted in bytes.
        const unsigned long long unit = mem.mem_unit ? mem.mem_unit : 1;
        const unsigned long long total = mem.totalram * unit, free = mem.freeram * unit;
        const unsigned long long swap = mem.totalswap * unit, swapFree = mem.freeswap * unit;
        // Example: total 8 GiB and free 2 GiB give 75; a total of 0 prints 0 instead of dividing
        // by zero.
        out.dec(total ? static_cast<long long>((total - free) * 100 / total) : 0).text("% memory in use.\r\n");
        out.dec(MegaBytes(total)).text(" MBytes physical memory.\r\n");
        out.dec(MegaBytes(free)).text(" MBytes physical memory free.\r\n");
        // The paging file is reported as physical memory plus swap.
        out.dec(MegaBytes(total + swap)).text(" MBytes paging file.\r\n");
        out.dec(MegaBytes(free + swapFree)).text(" MBytes paging file free.\r\n");
    }
    const unsigned long long space = UserAddressSpace();
    const unsigned long long used = MappedBytes();
    out.dec(MegaBytes(space)).text(" MBytes user address space.\r\n");
    // Free space is clamped at 0 when the mapped bytes exceed the limit.
    out.dec(MegaBytes(space > used ? space - used : 0)).text(" MBytes user address space free.\r\n");
}

void WriteHeader(CrashText& out, const CrashEvent& event, std::uint32_t code)
{
    const CrashEnvironment& env = CrashEnvironment::Current();
    const std::uintptr_t ip = Register(event.context, REG_RIP);
    char modulePath[PATH_MAX];
    CrashMapping mapping;
    const char* module = "Unknown";
    // The module is the file name after the last slash of the mapping holding the instruction
    // pointer; an unmapped address or a mapping with no path leaves "Unknown".
    if (CrashMaps::find(ip, mapping, modulePath, sizeof modulePath) && modulePath[0])
    {
        const char* slash = modulePath;
        for (const char* p = modulePath; *p; ++p)
            if (*p == '/')
                slash = p + 1;
        module = slash;
    }
    out.text(env.programName).text(" caused ").text(CrashReportWriter::Describe(code)).text(" (0x").hex(code, 8);
    // The low 16 bits of CSGSFS hold the CS selector, printed before the colon of the faulting
    // address.
    out.text(") \r\nin module ").text(module).text(" at ").hex(Register(event.context, REG_CSGSFS) & 0xFFFF, 4);
    out.character(':').hex(ip, 8).text(".\r\n\r\n");
    out.text("Exception handler called in ").text(env.where).text(".\r\n");
    WriteSystemLines(out);
    // Only a SIGSEGV with signal info gets the access line, whose address is si_addr.
    if (event.signal == SIGSEGV && event.info)
    {
        // Bit 1 of the page-fault error code is set for a write.
        const bool write = (Register(event.context, REG_ERR) & 2) != 0;
        out.text(write ? "Write to" : "Read from").text(" location ");
        out.hex(reinterpret_cast<std::uintptr_t>(event.info->si_addr), 8).text(" caused an access violation.\r\n");
    }
}

void WriteContext(CrashText& out, const ucontext_t* ctx)
{
    struct Row
    {
        const char* label[3];
        int reg[3];
    };
    // Three registers per line; the label widths keep the columns aligned.
    static const Row rows[] = {
        {{"RDI:    0x", "  RSI: 0x", "  RAX:   0x"}, {REG_RDI, REG_RSI, REG_RAX}},
        {{"RBX:    0x", "  RCX: 0x", "  RDX:   0x"}, {REG_RBX, REG_RCX, REG_RDX}},
        {{"R8:     0x", "  R9:  0x", "  R10:   0x"}, {REG_R8, REG_R9, REG_R10}},
        {{"R11:    0x", "  R12: 0x", "  R13:   0x"}, {REG_R11, REG_R12, REG_R13}},
        {{"R14:    0x", "  R15: 0x", "  RIP:   0x"}, {REG_R14, REG_R15, REG_RIP}},
        {{"RBP:    0x", "  RSP: 0x", "  EFlags: 0x"}, {REG_RBP, REG_RSP, REG_EFL}},
    };
    out.text("\r\nContext:\r\n");
    for (const Row& row : rows)
    {
        for (int i = 0; i < 3; ++i)
            out.text(row.label[i]).hex(Register(ctx, row.reg[i]), 16);
        out.text("\r\n");
    }
    out.text("SegCs:  0x").hex(Register(ctx, REG_CSGSFS) & 0xFFFF, 8).text("\r\n");
    out.text("\r\nBytes at CS:EIP:\r\n");
    const std::uintptr_t ip = Register(ctx, REG_RIP);
    for (std::uintptr_t i = 0; i < 16; ++i)
    {
        unsigned char byte = 0;
        if (ip && ReadMemory(ip + i, &byte, 1))
            out.hex(byte, 2).character(' ');
        else
            out.text("?? ");
    }
}

// The range ends at the end of the stack's mapping or 12288 bytes above sp, whichever is lower; an
// unmapped sp returns sp itself, an empty range.
std::uintptr_t StackEnd(std::uintptr_t sp)
{
    char path[PATH_MAX];
    CrashMapping mapping;
    const std::uintptr_t limit = sp + kStackDumpBytes;
    if (!CrashMaps::find(sp, mapping, path, sizeof path))
        return sp;
    return mapping.end < limit ? mapping.end : limit;
}

void WriteStackLine(CrashText& out, const std::uint32_t* words, int count)
{
    for (int i = 0; i < count; ++i)
        out.hex(words[i], 8).character(' ');
    // Each absent word leaves 9 blanks (8 hex digits plus a space), so the character column lines
    // up on a short last line.
    out.blanks(9 * (4 - count));
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
        {
            // Each word's bytes are shown low byte first, as they lie in memory; control bytes and
            // DEL show as '.'.
            const unsigned char c = static_cast<unsigned char>(words[i] >> (8 * b));
            out.character(c < 32 || c == 127 ? '.' : static_cast<char>(c));
        }
    out.text("\r\n");
}

void WriteStack(CrashText& out, std::uintptr_t sp)
{
    out.text("\r\n\r\nStack:\r\n");
    CrashReportWriter::WriteStackRange(out, sp, StackEnd(sp));
}

void WriteBacktrace(CrashText& out)
{
    out.text("\r\nBacktrace:\r\n");
    // The buffered text must reach the file first, because backtrace_symbols_fd writes to the
    // descriptor directly and would otherwise land ahead of it.
    out.flush();
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    // Writes straight to the file without allocating.
    ::backtrace_symbols_fd(frames, count, out.fd());
}

void WriteVersion(CrashText& out, const char* label, const std::uint16_t (&version)[4])
{
    out.text(label).dec(version[0]).character('.').dec(version[1]).character('.').dec(version[2]);
    out.character('.').dec(version[3]).text("\r\n");
}

void WriteModules(CrashText& out)
{
    const CrashEnvironment& env = CrashEnvironment::Current();
    CrashMaps maps;
    CrashMapping m;
    int number = 0;
    while (maps.next(m))
    {
        // A module is listed once, at its first mapping (offset 0), when it is an ELF file.
        if (m.offset != 0 || m.path[0] != '/')
            continue;
        const int fd = ::open(m.path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char magic[4] = {};
        struct stat st
        {
        };
        // Each file is opened again by path; only those starting with the ELF magic and passing
        // fstat are listed, and st is read only in that case.
        const bool elf = ::read(fd, magic, 4) == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' &&
                         magic[3] == 'F' && ::fstat(fd, &st) == 0;
        // The client is recognized by its mapping path equalling the captured program path.
        const bool own = elf && __builtin_strcmp(m.path, env.programPath) == 0;
        const CrashModuleInfo info = elf ? CrashModuleInfo::Read(fd, m.path, own) : CrashModuleInfo();
        ::close(fd);
        if (!elf)
            continue;
        // The numbers count listed modules only, starting at 1.
        out.text("Module ").dec(++number).text("\r\n").text(m.path).text("\r\n");
        out.text("Image Base: 0x").hex(m.start, 8).text("  Image Size: 0x").hex(m.end - m.start, 8).text("\r\n");
        out.text("Checksum:   0x").hex(info.checksum, 8).text("  Time Stamp: 0x").hex(info.timeStamp, 8);
        out.text("\r\nFile Size:  ").dec(st.st_size, -10).text("  File Time:  ");
        WriteLocalTime(out, st.st_mtime);
        // Company is always empty; product and description are filled only for the client.
        out.text("\r\nVersion Information:\r\n   Company:    \r\n");
        out.text("   Product:    ").text(own ? env.programName : "").text("\r\n");
        out.text("   FileDesc:   ").text(own ? env.programName : "").text("\r\n");
        WriteVersion(out, "   FileVer:    ", info.fileVersion);
        WriteVersion(out, "   ProdVer:    ", info.productVersion);
        out.text("\r\n");
    }
}

void WriteDump(const CrashEvent& event, std::uint32_t code)
{
    char path[PATH_MAX];
    CopyText(path, sizeof path, CrashEnvironment::Current().folder);
    AppendText(path, sizeof path, "/CRASH.DMP");
    CrashText dump;
    if (!dump.create(path))
        return;
    // The dump is a line-oriented text header followed by raw bytes: a format line, the signal,
    // the code, and one "NAME 0xVALUE" line per register.
    dump.text("HLCRASHDUMP 1\nsignal ").dec(event.signal).text("\ncode 0x").hex(code, 8).text("\n");
    // The names follow the gregs index order, so names[i] labels gregs[i] for all NGREG entries.
    static const char* const names[NGREG] = {"R8",  "R9",  "R10",    "R11", "R12",    "R13",     "R14", "R15",
                                             "RDI", "RSI", "RBP",    "RBX", "RDX",    "RAX",     "RCX", "RSP",
                                             "RIP", "EFL", "CSGSFS", "ERR", "TRAPNO", "OLDMASK", "CR2"};
    dump.text("registers\n");
    for (int i = 0; i < NGREG; ++i)
        dump.text(names[i]).text(" 0x").hex(Register(event.context, i), 16).text("\n");
    // The raw stack, the red zone below the stack pointer included.
    const std::uintptr_t sp = Register(event.context, REG_RSP);
    // The 128 bytes below sp are included; an sp under 128 starts at 0.
    const std::uintptr_t from = sp > 128 ? sp - 128 : 0;
    const std::uintptr_t end = StackEnd(sp);
    // Example: sp 0x7ffc1000 and end 0x7ffc4000 give from 0x7ffc0f80 and a count of 12416.
    dump.text("stack 0x").hex(from, 16).text(" ").dec(static_cast<long long>(end - from)).text("\n");
    char chunk[512];
    for (std::uintptr_t at = from; at < end; at += sizeof chunk)
    {
        const std::size_t n = end - at < sizeof chunk ? end - at : sizeof chunk;
        // An unreadable chunk is written as zeros, so the stream holds exactly the announced byte
        // count.
        if (!ReadMemory(at, chunk, n))
            for (std::size_t i = 0; i < n; ++i)
                chunk[i] = 0;
        dump.bytes(chunk, n);
    }
    dump.text("\nmodules\n");
    CrashMaps maps;
    CrashMapping m;
    // Each mapping line is copied as it stands, without parsing.
    while (maps.next(m))
        dump.text(m.line).text("\n");
    dump.text("end\n");
}
} // namespace

std::uint32_t CrashReportWriter::ExceptionCode(const CrashEvent& event)
{
    if (event.signal == 0)
        return kCppExceptionCode;
    if (event.signal == SIGABRT)
        return kAbortCode;
    // Without signal info the detail is 0, which only catch-all entries match.
    const int detail = event.info ? event.info->si_code : 0;
    for (const SignalCode& entry : kSignalCodes)
        if (entry.signal == event.signal && (entry.detail == 0 || entry.detail == detail))
            return entry.code;
    // 0 stands for no known code; Describe then gives "an Unknown exception type".
    return 0;
}

void CrashReportWriter::WriteStackRange(CrashText& out, std::uintptr_t from, std::uintptr_t end)
{
    std::uint32_t words[4];
    int count = 0;
    // Only whole 4-byte words below end are shown: from 0x1000 to 0x1012 shows four words, and the
    // last two bytes are left out.
    for (std::uintptr_t at = from; at + 4 <= end; at += 4)
    {
        // Each line starts with the address of its first word and holds up to 16 bytes.
        if (count == 0)
            out.text("0x").hex(at, 8).text(": ");
        if (!ReadMemory(at, &words[count], 4))
        {
            // The words read before the fault stay in the report.
            for (int i = 0; i < count; ++i)
                out.hex(words[i], 8).character(' ');
            out.text("Exception encountered during stack dump.\r\n");
            return;
        }
        if (++count == 4)
            WriteStackLine(out, words, count), count = 0;
    }
    if (count > 0)
        WriteStackLine(out, words, count);
    out.text("\r\n");
}

const char* CrashReportWriter::Describe(std::uint32_t code)
{
    for (const CodeName& entry : kDescriptions)
        if (entry.code == code)
            return entry.name;
    return "an Unknown exception type";
}

bool CrashReportWriter::Write(const CrashEvent& event)
{
    char path[PATH_MAX];
    CopyText(path, sizeof path, CrashEnvironment::Current().folder);
    AppendText(path, sizeof path, "/ERRORLOG.TXT");
    CrashText out;
    // If the report cannot be created, a message goes to standard error, false is returned and no
    // dump is written.
    if (!out.create(path))
    {
        static const char message[] = "Error creating exception report\r\n";
        WriteAll(STDERR_FILENO, message, sizeof message - 1);
        return false;
    }
    // The code is worked out once and used by both the header and the dump.
    const std::uint32_t code = ExceptionCode(event);
    WriteHeader(out, event, code);
    WriteContext(out, event.context);
    WriteStack(out, Register(event.context, REG_RSP));
    WriteModules(out);
    out.text("\r\n===== [end of ERRORLOG.TXT] =====\r\n");
    // What this system adds comes after the report's end, so a reader of the report's own layout finds it
    // unchanged: the failure in words, the program's version, and the call chain.
    out.text("\r\nFailure: ").text(event.failure).text("\r\n");
    out.text("Version: ").dec(ProgramVersion::kMajor).character('.').dec(ProgramVersion::kMinor).character('.');
    out.dec(ProgramVersion::kBuild).character('.').dec(ProgramVersion::kRevision).text("\r\n");
    WriteBacktrace(out);
    out.close();
    // The dump is written after the report is closed; if it fails, the result is still true.
    WriteDump(event, code);
    return true;
}
