/*
 * Keeps one text log below a working folder and hands copies of it, and of dump files, to the
 * content updater. Write and WriteLine append through Append, which trims the file with KeepNewest
 * before the size bound would be passed. UploadLog copies the closed log under a MakeUploadName
 * name, posts it on the bus and restarts the log empty. Paths pass IsLocalPath and are joined to
 * the folder by FullPath; the user record, bus and dump upload can be injected.
 */
#include "app/walk/CStatisticSystem.h"

#include "app/handlers/CFileAction.h"
#include "bus/CMessageSystem.h"
#include "platform/Services.h"
#include "platform/tetherline/PetUser.h"

#include <loki/Singleton.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <sstream>

namespace
{
// The client's working folder as seen from the install root, where the updater looks for the file.
const char* const kBinariesPrefix = "Binaries/";

// A user name goes into a file name: nothing in it may start a new folder or end the name.
std::string FileNamePart(const std::string& text)
{
    std::string out = text;
    // Slashes, backslashes and control bytes become '_', e.g. "a/b" followed by a tab and "c"
    // gives "a_b_c"; where char is signed, bytes from 0x80 up are negative and stay as they are.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '/' || c == '\\' || (c >= 0 && c < ' '); }, '_');
    return out;
}
} // namespace

CStatisticSystem::CStatisticSystem() = default;
CStatisticSystem::~CStatisticSystem() = default;

CStatisticSystem& CStatisticSystem::Instance()
{
    return Loki::SingletonHolder<CStatisticSystem>::Instance();
}

bool CStatisticSystem::IsLocalPath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    std::istringstream parts(path);
    std::string part;
    // Splits on '/' only, so a '\' anywhere is refused outright; "logs/day.log" passes,
    // "logs/../x" and "/x" do not.
    while (std::getline(parts, part, '/'))
    {
        if (part == ".." || part.find('\\') != std::string::npos)
            return false;
    }
    return true;
}

std::string CStatisticSystem::FullPath(const std::string& path) const
{
    return folder_.empty() ? path : folder_ + "/" + path;
}

bool CStatisticSystem::Open(const std::string& path, bool truncate)
{
    // Closing first means a refused path or a failed open leaves no log open.
    Close();
    if (!IsLocalPath(path))
        return false;
    path_ = path;
    log_.clear();
    log_.open(FullPath(path), truncate ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
    std::error_code error;
    // The size is read from disk, so an appended-to log counts what earlier runs left; a missing
    // file counts as 0.
    const auto size = std::filesystem::file_size(FullPath(path), error);
    size_ = error ? 0 : static_cast<std::size_t>(size);
    return log_.is_open();
}

void CStatisticSystem::Append(const std::string& text)
{
    if (size_ + text.size() > maxBytes_)
        KeepNewest(text.size());
    if (!log_.is_open())
        return;
    log_ << text;
    size_ += text.size();
}

void CStatisticSystem::KeepNewest(std::size_t incoming)
{
    log_.close();
    std::string kept;
    {
        std::ifstream in(FullPath(path_), std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With a bound of 100 and 10 incoming bytes, room is 40; a 95-byte file is searched for a
        // line end from index 54 and kept after it, at most 40 bytes. With no line end there, the
        // kept text is empty.
        const std::size_t room = maxBytes_ / 2 > incoming ? maxBytes_ / 2 - incoming : 0;
        if (whole.size() <= room)
            kept = whole;
        else
        {
            // From the first line that starts inside the newest `room` bytes.
            const std::size_t from = whole.find('\n', whole.size() - room - 1);
            if (from != std::string::npos)
                kept = whole.substr(from + 1);
        }
    }
    log_.clear();
    log_.open(FullPath(path_), std::ios::out | std::ios::trunc);
    log_ << kept;
    size_ = kept.size();
}

void CStatisticSystem::Close()
{
    if (log_.is_open())
        log_.close();
}

void CStatisticSystem::Write(const std::string& text)
{
    if (log_.is_open())
        Append(text);
}

bool CStatisticSystem::WriteLine(const std::string& text)
{
    if (!log_.is_open() && !Open(kDefaultLog, false))
        return false;
    Append(text + '\n');
    // Flushed so the line is on disk before a copy or another reader looks at the file.
    log_.flush();
    return static_cast<bool>(log_);
}

PetUser CStatisticSystem::CurrentUser() const
{
    const PetUser* user = user_ ? user_() : nullptr;
    return user ? *user : PetUser();
}

bool CStatisticSystem::MatchesUser(int idMin, int idMax, int modulo, int remainder, int gender,
                                   const std::string& name) const
{
    const PetUser user = CurrentUser();
    if (idMin >= 0 && idMax >= 0 && (user.id < idMin || user.id > idMax))
        return false;
    // A modulo of 10 with remainder 3 picks ids 3, 13, 23 and so on.
    if (modulo > 0 && user.id % static_cast<std::int64_t>(modulo) != remainder)
        return false;
    // strnlen stops at the end of the name array even when it holds no terminator.
    const std::string userName(user.name, strnlen(user.name, sizeof user.name));
    return (gender < 0 || gender == user.gender) && (name.empty() || name == userName);
}

std::string CStatisticSystem::MakeUploadName(const std::string& extension) const
{
    const PetUser user = CurrentUser();
    // The time comes from the installed clock service, so tests can fix it; the date and time
    // fields are written unpadded, e.g. month 3 as "3".
    const std::time_t now = static_cast<std::time_t>(hl::Services::current().clock->unixTime());
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream name;
    name << path_ << '_' << user.id << '_' << FileNamePart(std::string(user.name, strnlen(user.name, sizeof user.name)))
         << '_' << local.tm_year + 1900 << '-' << local.tm_mon + 1 << '-' << local.tm_mday << '_' << local.tm_hour
         << '-' << local.tm_min << '-' << local.tm_sec << extension;
    return name.str();
}

bool CStatisticSystem::CopyFile(const std::string& from, const std::string& to) const
{
    std::ifstream in(FullPath(from));
    if (!in.is_open())
        return false;
    std::ofstream out(FullPath(to), std::ios::out | std::ios::trunc);
    if (!out.is_open())
        return false;
    std::copy(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
              std::ostreambuf_iterator<char>(out));
    out.close();
    // Checked after close, so a failed final flush counts as a failed copy.
    return !out.fail();
}

bool CStatisticSystem::UploadLog()
{
    // Closing flushes the log, so the copy holds everything written.
    Close();
    const std::string copy = MakeUploadName(".bak");
    // Without a log there is no copy: the updater would be sent for a file that does not exist.
    const bool copied = !path_.empty() && CopyFile(path_, copy);
    if (copied)
    {
        CMessageSystem& bus = bus_ ? *bus_ : CMessageSystem::Instance();
        // The updater works from the install root, hence the Binaries/ prefix.
        bus.Post(kUploadMessage, "%s%s", (kBinariesPrefix + copy).c_str(), "-d");
    }
    // The log is reopened empty whenever a path is set, whether or not the copy was made.
    if (!path_.empty())
    {
        log_.clear();
        log_.open(FullPath(path_), std::ios::out | std::ios::trunc);
        size_ = 0;
    }
    return copied;
}

bool CStatisticSystem::UploadDump(const std::string& dumpPath)
{
    if (!IsLocalPath(dumpPath))
        return false;
    const std::string copy = MakeUploadName(".dmp");
    if (!CopyFile(dumpPath, copy))
        return false;
    const ParamList files{kBinariesPrefix + copy};
    // A callback set by a test takes the file list; otherwise the content-file handler's upload
    // does.
    if (dumpUpload_)
        dumpUpload_(files);
    else
        CFileAction::Instance().RequestUpload(files);
    return true;
}
