#pragma once
#include "platform/Utf8.h"

#include <cstddef>
#include <string>
#include <vector>

// Text and file helpers shared by the URL protocol, the file handlers, the settings and the script host.

/// out := the text after the first c; false (out unchanged) when c does not occur.
bool RestAfter(std::string& out, char c, const std::string& text);

/// Finds the first case-insensitive occurrence of key in text (also inside a longer word); the character right
/// after it must be prefix. out := the following text up to the first separator (case kept). True when out is
/// not empty.
bool GetValue(std::string& out, const std::string& key, const std::string& text, char separator, char prefix);

/// Reads the keys in order, each from the text after the previous separator. True when all keys were found.
bool GetValues(const std::string& text, const std::vector<std::string>& keys, std::vector<std::string>& out,
               char separator, char prefix);

/// out := text without leading and trailing c; false for an empty text or one made only of c.
bool TrimText(std::string& out, const std::string& text, char c);

/// Trims blanks, then appends the pieces between separators (empty ones included) and a non-empty last piece.
bool SplitText(std::vector<std::string>& out, char separator, const std::string& text);

/// The text after the last c; empty when c does not occur.
std::string TextAfterLast(const std::string& text, char c);
/// The text before the last c; empty when c does not occur.
std::string TextBeforeLast(const std::string& text, char c);
/// The last component of a path written with '/' or '\'.
std::string FileNameFromPath(const std::string& path);

/// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8 character.
using hl::CutUtf8;

/// Converts text of the system code page (UTF-8) to wide text; a leading byte-order mark is dropped.
/// A negative length reads up to the terminating NUL. Invalid bytes become U+FFFD.
std::wstring AnsiToWide(const char* text, int length);

/// Whether folder/name exists. An empty folder gives false.
bool FileExists(const std::string& name, const std::string& folder);

/// Appends the bare names of the files in folder whose text after the last '.' equals extension exactly (an empty
/// extension takes every file), sorted by name in byte order; with recursive set, sub-folders are listed the same
/// way at their place in that order. False when the folder is empty or cannot be read.
bool FindFilesByExtension(std::vector<std::string>& out, const std::string& folder, const std::string& extension,
                          bool recursive);
