/*
 * Builds freedesktop desktop entries as text and writes them through a temporary file renamed into
 * place. The Exec line is built by splitting the argument text, quoting each argument, then
 * escaping the whole line like the other values. The file also finds the autostart folder from the
 * environment.
 */
#include "platform/DesktopEntry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Turns a null pointer into an empty text.
std::string Text(const char* value)
{
    return value ? std::string(value) : std::string();
}

// Escapes of a desktop entry's string values; keeps a value on its one line.
std::string EscapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const char ch = value[i];
        switch (ch)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case ' ':
            // Only a leading space is escaped, as "\s", so it is not lost when the value is read
            // back. For example, " x" becomes "\sx".
            out += (i == 0) ? "\\s" : " ";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// One Exec argument: quoted when it holds a reserved character; '%' doubled so it is no field code.
std::string QuoteArgument(const std::string& argument)
{
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    std::string out;
    if (quote)
        out += '"';
    for (char ch : argument)
    {
        // Inside quotes, '"', '`', '$' and '\' get a backslash. For example, the argument a b%
        // becomes "a b%%" with its quotes.
        if (quote && (ch == '"' || ch == '`' || ch == '$' || ch == '\\'))
            out += '\\';
        out += ch;
        // '%' is doubled whether or not the argument is quoted, so it is never read as a field
        // code.
        if (ch == '%')
            out += '%';
    }
    if (quote)
        out += '"';
    return out;
}
} // namespace

// A double quote switches grouping on or off and marks that an argument has started, so "" yields
// an empty argument. For example, a "b c" "" gives a, b c and an empty text. Backslashes have no
// special meaning, and an unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    bool have = false;
    for (char ch : commandLine)
    {
        if (ch == '"')
        {
            inQuotes = !inQuotes;
            have = true;
        }
        else if (!inQuotes && (ch == ' ' || ch == '\t'))
        {
            if (have)
                arguments.push_back(current);
            current.clear();
            have = false;
        }
        else
        {
            current += ch;
            have = true;
        }
    }
    if (have)
        arguments.push_back(current);
    return arguments;
}

std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string line = QuoteArgument(program);
    for (const std::string& argument : arguments)
        line += ' ' + QuoteArgument(argument);
    return line;
}

bool CreateShortcut(const char* linkPath, const char* target, const char* workingDirectory, const char* iconPath,
                    int /*showCommand*/, int /*iconIndex*/, const char* arguments, const char* description)
{
    const std::string link = Text(linkPath);
    const std::string program = Text(target);
    if (link.empty() || program.empty())
        return false;

    std::string entry = "[Desktop Entry]\nType=Application\n";
    // For example, a link path of /x/Game.desktop gives the name Game.
    entry += "Name=" + EscapeValue(fs::path(link).stem().string()) + "\n";
    if (!Text(description).empty())
        entry += "Comment=" + EscapeValue(Text(description)) + "\n";
    // The Exec line is quoted first, then escaped like every other string value.
    entry += "Exec=" + EscapeValue(DesktopExecLine(program, SplitCommandLine(Text(arguments)))) + "\n";
    if (!Text(workingDirectory).empty())
        entry += "Path=" + EscapeValue(Text(workingDirectory)) + "\n";
    if (!Text(iconPath).empty())
        entry += "Icon=" + EscapeValue(Text(iconPath)) + "\n";
    entry += "Terminal=false\n";

    std::error_code error;
    const fs::path path(link);
    // If the folder cannot be made, the failure shows up when the temporary file cannot be opened.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), error);
    // Written beside the target and renamed over it, so an existing entry is never left half-written.
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file || !(file << entry) || !file.flush())
        {
            fs::remove(temporary, error);
            return false;
        }
    }
    // rename replaces a file already at the link path.
    fs::rename(temporary, path, error);
    if (error)
    {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

std::string AutostartFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only absolute values are used. A relative or unset variable falls through to the next
    // choice.
    if (config && config[0] == '/')
        return (fs::path(config) / "autostart").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return (fs::path(home) / ".config" / "autostart").string();
    return std::string();
}
