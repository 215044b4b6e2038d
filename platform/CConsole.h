#pragma once
#include <ostream>
#include <string>

/// The debug console: log lines printed to the terminal, coloured by the colour names of the console handler
/// ("light red", "lake blue", ...).
class CConsole
{
public:
    CConsole();

    /// The program-wide console (created on first use).
    static CConsole& Instance();

    void Show();
    void Hide();
    bool IsShown() const { return shown_; }

    /// Writes the text and a line feed. Every line is written as Masked gives it.
    void WriteLine(const std::string& text);
    /// Writes the text in the named colour and a line feed; an unknown or empty name writes it uncoloured.
    void WriteLine(const std::string& text, const std::string& colour);

    /// Where the lines go (standard output by default); tests pass a string stream. Not owned.
    void SetOutput(std::ostream* output) { output_ = output; }

    /// The text with the value of every "password=" (in any case) replaced by "***": the jump pages' addresses
    /// carry the account's password digest, and a console line may quote one (a command, a page's address).
    static std::string Masked(std::string text);

    /// The terminal's escape sequence for a colour name, or an empty text for an unknown name.
    static std::string ColourSequence(const std::string& colour);

private:
    std::ostream* output_;
    bool shown_ = false;
};
