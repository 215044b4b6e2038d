/*
 * SetFile reads the whole file into buffer_ and ends it with a 0. Parse walks that buffer and cuts
 * it into lines at each CR, LF or CRLF by writing 0s over them. It hands each non-empty line to
 * ProcessLine, which cuts tokens in place using the classes_ table and calls the callback. Tokens
 * point into buffer_, so they stay valid only until the next SetFile.
 */
#include "physics/InPlaceParser.h"

#include <cstdio>
#include <memory>
#include <new>

void InPlaceParser::ResetClasses()
{
    for (auto& c : classes_)
        c = NonSeparator;
    // Byte 0 ends both tokens and lines, which is what the 0s written into the buffer rely on.
    classes_[0] = EndOfString;
    for (unsigned char c : {' ', '\t', '\r', '\n'})
        classes_[c] = Separator;
}

void InPlaceParser::SetFile(const char* path)
{
    ResetClasses();
    buffer_.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file)
        return;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return;
    const long length = std::ftell(file.get());
    // An empty file, or one whose length cannot be read, leaves no buffer.
    if (length <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return;
    try
    {
        // One extra byte holds the 0 that ends the last line.
        buffer_.resize(static_cast<std::size_t>(length) + 1);
    }
    catch (const std::bad_alloc&)
    {
        buffer_.clear();
        return;
    }
    if (std::fread(buffer_.data(), 1, static_cast<std::size_t>(length), file.get()) != static_cast<std::size_t>(length))
    {
        buffer_.clear();
        return;
    }
    buffer_[static_cast<std::size_t>(length)] = 0;
}

int InPlaceParser::Parse(InPlaceParserInterface* callback)
{
    if (buffer_.empty() || !callback)
        return 0;
    int result = 0;
    int lineNumber = 0;
    char* begin = buffer_.data();
    char* end = begin + buffer_.size() - 1; // the terminating 0
    char* line = begin;
    for (char* p = begin; p < end; ++p)
    {
        if (*p != '\r' && *p != '\n')
            continue;
        ++lineNumber;
        // A CRLF pair counts as one line end; a lone CR or a lone LF each end a line.
        const bool pair = *p == '\r' && p + 1 < end && p[1] == '\n';
        *p = 0;
        // Blank lines still advance lineNumber but are not passed to the callback.
        if (*line)
            if (const int r = ProcessLine(lineNumber, line, callback))
                result = r;
        if (pair)
            *++p = 0;
        line = p + 1;
    }
    // Handles a last line with no line end after it.
    if (line < end && *line)
        if (const int r = ProcessLine(lineNumber + 1, line, callback))
            result = r;
    return result;
}

int InPlaceParser::ProcessLine(int lineNumber, char* line, InPlaceParserInterface* callback)
{
    char* tokens[kMaxTokens];
    int count = 0;
    char* p = line;
    auto cls = [this](char c) { return classes_[static_cast<unsigned char>(c)]; };
    while (true)
    {
        while (cls(*p) == Separator)
            ++p;
        if (cls(*p) == EndOfString)
            break;
        char* token;
        if (*p == quote_)
        {
            token = ++p;
            // A quoted token runs to the next quote or the end of the line, so an unclosed quote
            // takes the rest of the line.
            while (cls(*p) != EndOfString && *p != quote_)
                ++p;
        }
        else
        {
            token = p;
            while (cls(*p) == NonSeparator)
                ++p;
        }
        // Tokens past kMaxTokens are still cut from the line but are not passed on.
        if (count < kMaxTokens)
            tokens[count++] = token;
        // Otherwise *p is a separator or the closing quote, and it is overwritten with 0 to end
        // the token.
        if (cls(*p) == EndOfString)
            break;
        *p++ = 0;
    }
    return count > 0 ? callback->ParseLine(lineNumber, count, tokens) : 0;
}
