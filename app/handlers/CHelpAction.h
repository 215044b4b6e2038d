#pragma once
#include "bus/BaseAction.h"

#include <functional>
#include <string>

class CConsole;
class CMessageSystem;

/// Handler of ids 27 to 31: coloured debug-console lines (28), warning reports (29, dropped) and the
/// "protocal" command lines that scripts send (30).
class CHelpAction : public BaseAction
{
public:
    using CommandHandler = std::function<void(const std::string& commandLine)>;

    CHelpAction();
    ~CHelpAction() override;

    /// The program-wide handler (created on first use).
    static CHelpAction& Instance();

    /// The console attribute of a colour name (compared in lower case); 7 for a name not in the table.
    static int ColourAttribute(const std::string& name);

    /// Null means the program-wide console.
    void SetConsole(CConsole* console) { console_ = console; }
    /// Runs the command lines of id 30; without one they are only logged.
    void SetCommandHandler(CommandHandler handler) { command_ = std::move(handler); }

    void ProcessMessages(CMessageSystem* bus) override;

protected:
    void Act(int id, const ParamList& params) override;

private:
    void WriteConsoleLine(const ParamList& params);
    void RunCommandLine(const ParamList& params);
    CConsole& Console();

    CConsole* console_ = nullptr;
    CMessageSystem* bus_ = nullptr;
    CommandHandler command_;
};
