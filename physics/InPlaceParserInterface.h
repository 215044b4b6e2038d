#pragma once

/// Receives the lines of an InPlaceParser: the line number (from 1) and the line's tokens.
class InPlaceParserInterface
{
public:
    virtual ~InPlaceParserInterface() = default;
    /// A non-zero result becomes the parse's result (the last one wins).
    virtual int ParseLine(int lineNumber, int tokenCount, char** tokens) = 0;
};
