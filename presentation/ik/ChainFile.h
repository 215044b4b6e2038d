#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace Ossel
{
/// A chain file that cannot be read, or that says something the loader does not understand; the text names
/// the file and the line.
class ChainFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One bone of a chain: its name, its parent's name and its joint limits in degrees (none, or X max, X min,
/// Y max, Y min, Z max, Z min).
struct EntryRecord
{
    std::string bone;
    std::string parent;
    std::vector<float> limits;
};

/// A named chain: its solver ("ccd" or "twobone") and its bones from the end bone up.
struct ChainRecord
{
    std::string name;
    std::string solver;
    std::vector<EntryRecord> entries;
};

/// Reads chain descriptions. The text format, one statement a line, '#' starting a comment:
///
///     chain <name> <ccd|twobone>
///     bone "<bone>" "<parent>" [<x max> <x min> <y max> <y min> <z max> <z min>]
///     end
///
/// The bones are listed from the end bone up, each the parent of the one before; a two-bone chain has
/// exactly three (end, middle, upper).
class ChainFile
{
public:
    /// Every chain of the file; throws ChainFileError for a file that is missing or malformed.
    static std::vector<ChainRecord> Load(const std::string& path);
    /// The same from text; the name stands in error texts.
    static std::vector<ChainRecord> Parse(const std::string& text, const std::string& name);
};
} // namespace Ossel
