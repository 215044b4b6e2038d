#pragma once
#include <cstddef>
#include <string>

/// The words of the status card's hunger, thirst, cleanliness and mood rows, read from the pet record's
/// status text: its last character is hunger, the one before thirst, then cleanliness, then mood, each a
/// digit 0 to 3. The text is the server's: a text too short for a row, or a character outside the table,
/// gives that row no word.
struct StatusRows
{
    bool hasStatus = false; ///< rows 5 to 9 are drawn only with a status text
    std::string hunger;
    std::string thirst;
    std::string cleanliness;
    std::string mood;

    /// field: the record's status-text bytes (zero-terminated within size, or filling it).
    static StatusRows Read(const char* field, std::size_t size);
};
