#pragma once
#include "physics/InPlaceParserInterface.h"

#include <vector>

/// Reads a whole file into one buffer and splits it in place into lines and tokens: separators are
/// overwritten with 0 and tokens point into the buffer. Spaces and tabs separate tokens; a double quote
/// groups words into one token.
class InPlaceParser
{
public:
    static constexpr int kMaxTokens = 512;

    InPlaceParser() { ResetClasses(); }

    /// Forgets an earlier buffer and reads the file; a missing, empty or short-read file leaves no buffer.
    void SetFile(const char* path);
    /// 0 without a buffer; otherwise the last non-zero result of the callback.
    int Parse(InPlaceParserInterface* callback);
    bool HasData() const { return !buffer_.empty(); }

private:
    enum CharClass : unsigned char
    {
        NonSeparator,
        Separator,
        EndOfString
    };
    void ResetClasses();
    int ProcessLine(int lineNumber, char* line, InPlaceParserInterface* callback);

    std::vector<char> buffer_;
    CharClass classes_[256];
    char quote_ = '"';
};
