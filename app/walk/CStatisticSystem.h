#pragma once
#include "bus/ActionMessage.h"
#include "bus/MessageIds.h"

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>

class CMessageSystem;
struct PetUser;

/// A text log that URL commands write to and upload through the content updater, for users picked by id,
/// gender and name. Log paths are relative to the client's working folder (Binaries under the install
/// root) and never leave it; the upload copies are written next to the log.
class CStatisticSystem
{
public:
    /// Hands a list of files, relative to the install root, to the content updater's upload.
    using DumpUpload = std::function<void(const ParamList& files)>;
    /// The current user record; null while there is none.
    using UserRecord = std::function<const PetUser*()>;

    /// Message that uploads a file through the content updater (and, with "-d", deletes it afterwards).
    static constexpr int kUploadMessage = Msg::Upload;

    CStatisticSystem();
    ~CStatisticSystem();

    /// The program-wide log (created on first use).
    static CStatisticSystem& Instance();

    /// The folder relative log paths live in (the client's working folder "." unless a test says otherwise).
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    void SetUserRecord(UserRecord user) { user_ = std::move(user); }
    /// The bus the log upload is posted on; null for the program-wide one.
    void SetBus(CMessageSystem* bus) { bus_ = bus; }
    /// Null for the content-file handler's upload.
    void SetDumpUpload(DumpUpload upload) { dumpUpload_ = std::move(upload); }

    /// Opens the log for writing, emptied when `truncate` is set, else appended to. False, with the log
    /// closed, when the path is not a relative path below the folder or the file cannot be opened.
    bool Open(const std::string& path, bool truncate);
    void Close();
    /// Appends the text; dropped while the log is not open.
    void Write(const std::string& text);
    /// The log the URL command writes to when nothing opened another: appended to, kept across starts.
    static constexpr const char* kDefaultLog = "statistics.log";
    /// Appends the text and a line end, opening the default log first when no log is open (nothing opens
    /// one at start-up, and a command's text must not be lost). False when no log could be opened.
    bool WriteLine(const std::string& text);
    bool IsOpen() const { return log_.is_open(); }

    /// The most the log file holds. A write that would take it past the bound first cuts the file down to
    /// its newest whole lines within half the bound, so the log keeps what was written last and a reader
    /// (the upload) still finds a text of whole lines.
    static constexpr std::size_t kMaxLogBytes = 1024 * 1024;
    /// Another bound (tests).
    void SetMaxBytes(std::size_t bytes) { maxBytes_ = bytes; }
    const std::string& GetPath() const { return path_; }

    /// Whether the current user is among those picked; a negative bound, a modulo of 0 or less, a negative
    /// gender and an empty name each pick everybody.
    bool MatchesUser(int idMin, int idMax, int modulo, int remainder, int gender, const std::string& name) const;

    /// Uploads a copy of the log (deleted by the updater afterwards) and starts the log afresh. False, and
    /// nothing posted, when there was no log to copy.
    bool UploadLog();
    /// Uploads a copy of a dump file, kept afterwards. False when the copy could not be made.
    bool UploadDump(const std::string& dumpPath);

    /// The log path with the user id and name and the local date and time, then `extension`; a user name
    /// that would leave the folder has its separators replaced.
    std::string MakeUploadName(const std::string& extension) const;

    /// A relative path that stays below its folder.
    static bool IsLocalPath(const std::string& path);

private:
    std::string FullPath(const std::string& path) const;
    /// Appends to the open log within its bound.
    void Append(const std::string& text);
    /// Keeps the newest whole lines that leave room for `incoming` bytes within half the bound.
    void KeepNewest(std::size_t incoming);
    bool CopyFile(const std::string& from, const std::string& to) const;
    PetUser CurrentUser() const;

    std::ofstream log_;
    std::string path_;
    std::size_t maxBytes_ = kMaxLogBytes;
    /// The log file's size as written so far.
    std::size_t size_ = 0;
    std::string folder_ = ".";
    UserRecord user_;
    CMessageSystem* bus_ = nullptr;
    DumpUpload dumpUpload_;
};
