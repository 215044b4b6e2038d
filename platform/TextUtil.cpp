/*
 * Text helpers for key/value parsing, trimming and splitting, turning UTF-8 bytes into wide
 * strings, and finding or listing files. GetValues builds on GetValue, which finds keys through an
 * upper-case copy; ListFolder recurses for FindFilesByExtension.
 */
#include "platform/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
std::string Upper(const std::string& text)
{
    // toupper works byte by byte and keeps the length, so a position found in the upper-case copy
    // indexes the original text.
    std::string result(text);
    for (char& ch : result)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return result;
}

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input yields U+FFFD and skips one byte.
char32_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t& i)
{
    const unsigned char lead = text[i];
    int extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
    {
        ++i;
        return lead;
    }
    // The lead byte's high bits give the sequence length: 0xE4 matches 1110xxxx, so two
    // continuation bytes follow and its low four bits start the code.
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        code = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        code = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        ++i;
        return 0xFFFD;
    }
    // Every continuation byte must lie inside the input: 0xE4 followed by a single byte yields
    // U+FFFD.
    if (i + extra >= length)
    {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k)
    {
        if ((text[i + k] & 0xC0) != 0x80)
        {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (text[i + k] & 0x3F);
    }
    // Overlong forms such as C0 80 (code 0, below 0x80), values past U+10FFFF and UTF-16
    // surrogates are refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return code;
}

void ListFolder(std::vector<std::string>& out, const fs::path& folder, const std::string& extension, bool recursive,
                std::error_code& error)
{
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (error)
        return;
    // Sorting by file name makes the output order independent of the file system.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return a.path().filename().native() < b.path().filename().native(); });
    for (const fs::directory_entry& entry : entries)
    {
        std::error_code ignored;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(ignored))
        {
            if (recursive)
            {
                std::error_code sub;
                // A subfolder that cannot be read is skipped; its error does not reach the caller.
                ListFolder(out, entry.path(), extension, recursive, sub);
            }
            continue;
        }
        // Only bare names are collected, also from subfolders; "a.tar.gz" has extension "gz",
        // compared case-sensitively without the dot.
        if (extension.empty() || TextAfterLast(name, '.') == extension)
            out.push_back(name);
    }
}
} // namespace

bool RestAfter(std::string& out, char c, const std::string& text)
{
    const auto pos = text.find(c);
    if (pos == std::string::npos)
        return false;
    // Splits at the first c: "k=v=w" with '=' gives "v=w"; an empty rest still returns true.
    out = text.substr(pos + 1);
    return true;
}

bool GetValue(std::string& out, const std::string& key, const std::string& text, char separator, char prefix)
{
    // The key may sit anywhere and in any case; its first occurrence counts. For "Name=Bob;Age=3",
    // key "name", prefix '=' and separator ';': pos 0, valueStart 4, end 8, value "Bob".
    const auto pos = Upper(text).find(Upper(key));
    if (pos == std::string::npos)
        return false;
    const auto valueStart = pos + key.size();
    if (valueStart >= text.size() || text[valueStart] != prefix)
        return false;
    const auto end = text.find(separator, valueStart + 1);
    out = text.substr(valueStart + 1, end == std::string::npos ? std::string::npos : end - valueStart - 1);
    return !out.empty();
}

bool GetValues(const std::string& text, const std::vector<std::string>& keys, std::vector<std::string>& out,
               char separator, char prefix)
{
    // Keys match in order, one field each: after each value the text is cut past the first
    // separator, so "A=1;B=2" with keys A, B gives "1", then "2". On failure out keeps the values
    // found so far.
    out.clear();
    std::string remaining = text;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        std::string value;
        if (!GetValue(value, keys[i], remaining, separator, prefix))
            return false;
        out.push_back(value);
        const auto pos = remaining.find(separator);
        if (pos == std::string::npos)
            return i + 1 == keys.size();
        remaining.erase(0, pos + 1);
    }
    return true;
}

bool TrimText(std::string& out, const std::string& text, char c)
{
    const auto first = text.find_first_not_of(c);
    // Empty text, or text made only of c, returns false and leaves out as it was.
    if (first == std::string::npos)
        return false;
    const auto last = text.find_last_not_of(c);
    out = text.substr(first, last - first + 1);
    return true;
}

bool SplitText(std::vector<std::string>& out, char separator, const std::string& text)
{
    std::string trimmed;
    // Only spaces, only at the ends; pieces are appended, empty ones between separators kept but
    // none after a final one: " a,,b, " gives "a", "", "b".
    if (!TrimText(trimmed, text, ' '))
        return false;
    std::size_t start = 0;
    for (auto pos = trimmed.find(separator); pos != std::string::npos; pos = trimmed.find(separator, start))
    {
        out.push_back(trimmed.substr(start, pos - start));
        start = pos + 1;
    }
    if (start < trimmed.size())
        out.push_back(trimmed.substr(start));
    return true;
}

std::string TextAfterLast(const std::string& text, char c)
{
    const auto pos = text.rfind(c);
    // No c gives an empty string, not the whole text; "a.b.c" with '.' gives "c".
    return pos == std::string::npos ? std::string() : text.substr(pos + 1);
}

std::string TextBeforeLast(const std::string& text, char c)
{
    const auto pos = text.rfind(c);
    return pos == std::string::npos ? std::string() : text.substr(0, pos);
}

std::string FileNameFromPath(const std::string& path)
{
    std::string normal(path);
    // Backslashes count as separators too: "dir\f.txt" gives "f.txt"; a trailing separator gives
    // an empty name.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const auto pos = normal.rfind('/');
    return pos == std::string::npos ? normal : normal.substr(pos + 1);
}

std::wstring AnsiToWide(const char* text, int length)
{
    std::wstring result;
    if (!text)
        return result;
    // A negative length means a zero-terminated string; with a length, zero bytes inside are kept.
    const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size;)
        result.push_back(static_cast<wchar_t>(DecodeUtf8(bytes, size, i)));
    // A leading byte-order mark is dropped.
    if (!result.empty() && result.front() == 0xFEFF)
        result.erase(0, 1);
    return result;
}

bool FileExists(const std::string& name, const std::string& folder)
{
    if (folder.empty())
        return false;
    const char last = folder.back();
    const std::string path = (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

bool FindFilesByExtension(std::vector<std::string>& out, const std::string& folder, const std::string& extension,
                          bool recursive)
{
    if (folder.empty())
        return false;
    std::error_code error;
    ListFolder(out, fs::path(folder), extension, recursive, error);
    // Names are appended to out, which is not cleared first.
    return !error;
}
