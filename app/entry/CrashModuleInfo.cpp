/*
 * Gathers what a crash report lists for one module from its open ELF file and its name: a checksum
 * from the GNU build-id note, the file's modification time, and version numbers. For the client's
 * own program the versions are the compiled-in program version; for a library they come from the
 * ".so." suffix of its file name. File contents are read only with pread and fstat on the caller's
 * descriptor, so a file offset left by an earlier read does not matter.
 */
#include "app/entry/CrashModuleInfo.h"

#include "app/system/ProgramVersion.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Caps on the headers scanned and on the note bytes read per segment keep the work inside one
// fixed stack buffer.
constexpr int kMaxProgramHeaders = 64;
constexpr std::size_t kMaxNoteBytes = 4096;

bool ReadAt(int fd, void* out, std::size_t size, off_t offset)
{
    return ::pread(fd, out, size, offset) == static_cast<ssize_t>(size);
}

/// The first four bytes of the GNU build id in the note segments, 0 without one.
std::uint32_t BuildIdWord(int fd)
{
    Elf64_Ehdr header{};
    // Only 64-bit files whose program-header size matches Elf64_Phdr are read; anything else
    // yields 0.
    if (!ReadAt(fd, &header, sizeof header, 0) || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return 0;
    const int count = header.e_phnum < kMaxProgramHeaders ? header.e_phnum : kMaxProgramHeaders;
    for (int i = 0; i < count; ++i)
    {
        Elf64_Phdr segment{};
        if (!ReadAt(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)) ||
            segment.p_type != PT_NOTE)
            continue;
        unsigned char notes[kMaxNoteBytes];
        // A note segment larger than 4096 bytes is read only up to that size, so notes past it are
        // not seen.
        const std::size_t size = segment.p_filesz < sizeof notes ? segment.p_filesz : sizeof notes;
        if (!ReadAt(fd, notes, size, static_cast<off_t>(segment.p_offset)))
            continue;
        for (std::size_t at = 0; at + sizeof(Elf64_Nhdr) <= size;)
        {
            Elf64_Nhdr note{};
            __builtin_memcpy(&note, notes + at, sizeof note);
            const std::size_t name = at + sizeof note;
            // Name and description are each padded to four bytes: a 12-byte header plus the 4-byte
            // name "GNU\0" puts the description 16 bytes after the note starts.
            const std::size_t desc = name + ((note.n_namesz + 3) & ~3u);
            // A note running past the bytes read ends the scan of this segment.
            if (desc + note.n_descsz > size)
                break;
            // The first four description bytes form the word high byte first: bytes 12 34 56 78
            // give 0x12345678.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && __builtin_memcmp(notes + name, "GNU", 4) == 0 &&
                note.n_descsz >= 4)
                return static_cast<std::uint32_t>(notes[desc]) << 24 |
                       static_cast<std::uint32_t>(notes[desc + 1]) << 16 |
                       static_cast<std::uint32_t>(notes[desc + 2]) << 8 | notes[desc + 3];
            at = desc + ((note.n_descsz + 3) & ~3u);
        }
    }
    return 0;
}

/// The numbers after ".so." in the file name ("libQt6Core.so.6.4.2": 6, 4, 2), at most four.
void VersionFromName(const char* path, std::uint16_t out[4])
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            name = p + 1;
    // The last ".so." in the base name wins, and directory names are ignored.
    const char* numbers = nullptr;
    for (const char* p = name; *p; ++p)
        if (p[0] == '.' && p[1] == 's' && p[2] == 'o' && p[3] == '.')
            numbers = p + 4;
    if (!numbers)
        return;
    int index = 0;
    unsigned value = 0;
    bool digits = false;
    for (const char* p = numbers; index < 4; ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            digits = true;
            continue;
        }
        // A separator with no digits before it stops parsing, so "libfoo.so.6." stores only 6; the
        // entries not reached keep the caller's zeros.
        if (!digits)
            return;
        // Values above 65535 wrap in the cast to 16 bits.
        out[index++] = static_cast<std::uint16_t>(value);
        if (*p != '.')
            return;
        value = 0;
        digits = false;
    }
}
} // namespace

CrashModuleInfo CrashModuleInfo::Read(int fd, const char* path, bool ownProgram)
{
    CrashModuleInfo info;
    info.checksum = BuildIdWord(fd);
    struct stat st
    {
    };
    // When fstat fails, the time stamp stays 0.
    if (::fstat(fd, &st) == 0)
        info.timeStamp = static_cast<std::uint32_t>(st.st_mtime);
    // The program file reports the compiled-in version as both file and product version; a library
    // gets both from its name.
    if (ownProgram)
    {
        const std::uint16_t own[4] = {ProgramVersion::kMajor, ProgramVersion::kMinor, ProgramVersion::kBuild,
                                      ProgramVersion::kRevision};
        for (int i = 0; i < 4; ++i)
            info.fileVersion[i] = info.productVersion[i] = own[i];
        return info;
    }
    VersionFromName(path, info.fileVersion);
    for (int i = 0; i < 4; ++i)
        info.productVersion[i] = info.fileVersion[i];
    return info;
}
