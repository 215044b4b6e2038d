/*
 * Walks a content folder in a fixed sorted order, takes each file's MD5 and keeps it in a
 * path-keyed map whose combined digest becomes hashCode. During the same walk it can write a
 * packed ".kz" copy beside each file or unpack the ".kz" files it meets. Lists are saved and read
 * as TinyXML documents. Before parsing, reading caps the file size and counts element nesting on
 * the raw text. The static helpers compare a local list with the server's to find changed files,
 * lost files and the part of the server list the install holds.
 */
#include "patchwarden/FileIndex.h"

#include "patchwarden/PatchPaths.h"
#include "patchwarden/ZlibPack.h"
#include "platform/MD5.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tinyxml.h>

namespace hl
{
namespace fs = std::filesystem;

namespace
{
std::string Lower(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127, as in UTF-8 names.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool IsNeverPacked(const std::string& path)
{
    const std::string lower = Lower(path);
    // Compared in lower case, so "PatchWarden.EXE" is matched too.
    return lower == "updateserver.txt" || lower == "patchwarden.exe" || lower == "patchwarden";
}

// Comments, CDATA, declarations and processing instructions open no level: the position of their last character,
// the text's end when they are not closed, or 0 when no such markup starts at `at`.
std::size_t EndOfMarkup(const std::string& text, std::size_t at)
{
    // "<!--" and "<![CDATA[" must be tried before "<!", which would otherwise end "<!-- a > b -->"
    // at its first ">".
    static const std::pair<const char*, const char*> kMarkup[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const auto& [open, close] : kMarkup)
        if (text.compare(at, std::strlen(open), open) == 0)
        {
            const std::size_t end = text.find(close, at + std::strlen(open));
            // The last character's position lets the caller's search for the next '<' resume just
            // after it; text.size() makes that search find nothing.
            return end == std::string::npos ? text.size() : end + std::strlen(close) - 1;
        }
    return 0;
}

bool IsInside(const fs::path& folder, const fs::path& path)
{
    // True only when every component of folder matches and path has at least one more:
    // "/r/Content" holds "/r/Content/a.png", but not itself and not "/r/Cont/a.png".
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && at != path.end();
}

void Report(int code, const std::string& path, std::ostream& log)
{
    if (code == ZlibPack::kOpenFailed)
        log << "Problem opening the file " << path << "\n";
    else if (code != 0)
        ZlibPack::ReportZlibError(code, log);
}
} // namespace

bool FileIndex::IsExcluded(const std::string& name) const
{
    // Matched against one name component at any depth, so excluding a folder name drops every
    // folder of that name.
    return std::find(exclusions.begin(), exclusions.end(), name) != exclusions.end();
}

std::vector<std::string> FileIndex::ListFiles(const std::string& root, const std::string& folder, bool recurse) const
{
    const bool top = folder.empty() || folder == ".";
    const fs::path where = top ? fs::path(root) : fs::path(root) / folder;
    std::vector<std::string> plain;
    std::vector<std::string> folders;
    std::error_code error;
    const fs::path inside = fs::weakly_canonical(root, error);
    // The loop ends at the first error and returns whatever was listed before it.
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (IsExcluded(name))
            continue;
        // A separate error code, so a broken link is skipped without ending the listing.
        std::error_code linkError;
        if (it->is_symlink(linkError))
        {
            // A link is listed only as a file inside the folder: a link to a folder could loop, and one leading out
            // would publish (and pack beside) what is not the folder's.
            if (it->is_directory(linkError) || !IsInside(inside, fs::canonical(it->path(), linkError)) || linkError)
                continue;
            plain.push_back(name);
        }
        else if (it->is_directory(error))
            folders.push_back(name);
        else
            plain.push_back(name);
    }
    // Listings are sorted so every machine builds the same list.
    std::sort(plain.begin(), plain.end());
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> result;
    // A folder's own files come before its subfolders' files: "z.txt" precedes "a/x.png".
    for (const std::string& name : plain)
        result.push_back(top ? name : folder + "/" + name);
    if (recurse)
        for (const std::string& name : folders)
        {
            const std::vector<std::string> inner = ListFiles(root, top ? name : folder + "/" + name, true);
            result.insert(result.end(), inner.begin(), inner.end());
        }
    return result;
}

std::string FileIndex::FileDigest(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    MD5 md5;
    unsigned char block[1024];
    std::size_t got = 0;
    bool failed = false;
    // fread returns 0 both at the end and on an error; ferror tells them apart, so a read that
    // breaks off gives an empty digest instead of a digest of part of the file.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        md5.update(block, static_cast<unsigned>(got));
    failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? std::string() : Upper(md5.hex_digest());
}

std::string FileIndex::OverallDigest() const
{
    MD5 md5;
    // The digests' hex texts go in in map order, so the same set of files always gives the same
    // overall digest, and changing any file changes it.
    for (const auto& entry : files)
        md5.update(entry.second);
    return Upper(md5.hex_digest());
}

void FileIndex::BuildFileIndex(const std::string& root, Mode mode, std::ostream& log)
{
    // The listing is taken once, before any packing, so ".kz" files written during this run are
    // not indexed by it.
    for (const std::string& path : ListFiles(root, ".", true))
    {
        const std::string lower = Lower(path);
        // Only the top list is skipped; deeper paths contain "/".
        if (lower == "filelist.xml")
            continue;
        const std::string full = (fs::path(root) / path).string();
        const std::string digest = FileDigest(full);
        // An unreadable file is left out of the map, but packing is still tried and any failure
        // logged.
        if (!digest.empty())
            files[path] = digest;
        if (mode == IndexAndPack && !IsNeverPacked(path))
            Report(ZlibPack::PackToFile(full, full + ".kz"), path, log);
        else if (mode == IndexAndUnpack && !IsNeverPacked(path) && path.size() >= 4 &&
                 lower.compare(lower.size() - 3, 3, ".kz") == 0)
            Report(ZlibPack::UnpackToFile(full, full.substr(0, full.size() - 3)), path, log);
    }
    hashCode = OverallDigest();
}

bool FileIndex::SaveFileIndex(const std::string& fileName) const
{
    TiXmlDocument document;
    // LinkEndChild hands each new node to its parent, and the document frees them all.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "iso8859", ""));
    auto* list = new TiXmlElement("FileList");
    list->SetAttribute("hashCode", hashCode);
    for (const auto& entry : files)
    {
        auto* file = new TiXmlElement("File");
        file->SetAttribute("filename", entry.first);
        file->SetAttribute("hashCode", entry.second);
        list->LinkEndChild(file);
    }
    document.LinkEndChild(list);
    // The library's own save ignores the close, where a full disk shows for a list that fits the stdio buffer.
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (!file)
        return false;
    const bool printed = document.SaveFile(file);
    const bool flushed = std::fflush(file) == 0;
    // All three steps must succeed. The file is closed even when printing or flushing failed.
    return std::fclose(file) == 0 && printed && flushed;
}

bool FileIndex::NestingWithin(const std::string& text, int maxDepth)
{
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        const std::size_t markupEnd = EndOfMarkup(text, at);
        if (markupEnd != 0)
        {
            at = markupEnd;
            continue;
        }
        // A closing tag lowers the depth whatever its name.
        if (at + 1 < text.size() && text[at + 1] == '/')
        {
            --depth;
            continue;
        }
        // The tag's end, past quoted attribute values; "/>" closes what it opened.
        std::size_t end = at + 1;
        // Quote tracking keeps a '>' inside a value such as filename="a>b" from ending the tag.
        for (char quote = 0; end < text.size(); ++end)
        {
            if (quote)
                quote = text[end] == quote ? 0 : quote;
            else if (text[end] == '"' || text[end] == '\'')
                quote = text[end];
            else if (text[end] == '>')
                break;
        }
        // "<FileList><File a='1'/></FileList>" reaches depth 1: the self-closing File opens no
        // level. A tag left unclosed at the end counts as one.
        if ((end >= text.size() || text[end - 1] != '/') && ++depth > maxDepth)
            return false;
        at = end;
    }
    return true;
}

bool FileIndex::LoadFileIndex(const std::string& fileName)
{
    // Binary mode, so the CR handling below decides line ends.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fileName, error);
    // The size is checked before reading, so an oversized file is never held in memory.
    if (error || size > kMaxListBytes)
        return false;
    std::string text;
    for (char c; in.get(c);)
    {
        // Line ends as the library's own file reading gives them: CR LF and a lone CR become LF.
        if (c == '\r')
        {
            if (in.peek() == '\n')
                continue;
            c = '\n';
        }
        text.push_back(c);
    }
    // The library's parser steps over a whole UTF-8 character even when the text ends inside one, past the
    // terminating zero; the padding keeps it inside the buffer, where it finds the end.
    if (!NestingWithin(text, kMaxDepth))
        return false;
    text.append(8, '\0');
    TiXmlDocument document;
    // Names are stored as UTF-8 bytes whatever the declaration says.
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Nothing has been assigned yet, so a parse failure leaves the list as it was.
    if (document.Error())
        return false;
    const TiXmlElement* list = document.RootElement();
    // The root's name is compared in lower case, so "FileList" and "filelist" both pass.
    if (!list || Lower(list->ValueStr()) != "filelist")
        return false;
    const char* overall = list->Attribute("hashCode");
    hashCode = overall ? overall : "";
    files.clear();
    // Child elements of any name count. One without a filename is stored under "", and a repeated
    // name keeps the last digest.
    for (const TiXmlElement* file = list->FirstChildElement(); file; file = file->NextSiblingElement())
    {
        const char* name = file->Attribute("filename");
        const char* digest = file->Attribute("hashCode");
        files[name ? name : ""] = digest ? digest : "";
    }
    return true;
}

std::vector<std::string> FileIndex::DiffFileIndex(const FileIndex& local, const FileIndex& server)
{
    std::vector<std::string> result;
    // A path only the server lists is not reported here; ToFetch adds it only when it is named in
    // lacking.
    for (const auto& entry : server.files)
    {
        const auto mine = local.files.find(entry.first);
        if (mine != local.files.end() && mine->second != entry.second)
            result.push_back(entry.first);
    }
    return result;
}

std::vector<std::string> FileIndex::LackingUnder(const std::string& root) const
{
    std::vector<std::string> lacking;
    for (const auto& entry : files)
    {
        // Something else in its place (a folder) is no lost file: a fetch could not put the file there.
        std::error_code error;
        if (PatchPaths::IsSafeRelative(entry.first) &&
            fs::symlink_status(fs::path(root) / entry.first, error).type() == fs::file_type::not_found)
            lacking.push_back(entry.first);
    }
    return lacking;
}

std::vector<std::string> FileIndex::ToFetch(const FileIndex& local, const FileIndex& server,
                                            const std::vector<std::string>& lacking)
{
    std::vector<std::string> result;
    for (const auto& entry : server.files)
    {
        const auto mine = local.files.find(entry.first);
        const bool changed = mine != local.files.end() && mine->second != entry.second;
        // Lost means the local list has no entry for the path and lacking names it. With lacking
        // {"a.png"} and a local list without "a.png", the server's "a.png" is fetched.
        const bool lost =
            mine == local.files.end() && std::find(lacking.begin(), lacking.end(), entry.first) != lacking.end();
        if (changed || lost)
            result.push_back(entry.first);
    }
    return result;
}

FileIndex FileIndex::HeldPart(const FileIndex& local, const FileIndex& server)
{
    FileIndex held;
    // The entries kept carry the server's digests, not the local ones.
    for (const auto& entry : server.files)
        if (local.files.count(entry.first) != 0)
            held.files.insert(entry);
    // Recomputed over the narrowed map, so it matches what a load of the saved part would hold.
    held.hashCode = held.OverallDigest();
    return held;
}
} // namespace hl
