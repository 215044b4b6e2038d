#pragma once
#include <string>
#include <vector>

/// The box that tells the user the client has failed. After a fatal signal the crashed process cannot run
/// the toolkit any more: it starts its own program file once more with `kArgument` alone, and that process
/// shows the box and ends when the user closed it.
class CrashBox
{
public:
    static constexpr const char* kText = "您的程序遇到错误，请联系技术人员";
    static constexpr const char* kCaption = "错误";
    /// The one argument of a process started only to show the box.
    static constexpr const char* kArgument = "-crashbox";

    /// Shows the task-modal error box through the platform's message box and waits until it is closed.
    static void Show();
    /// True when the program's arguments (without the program path) ask for the box alone.
    static bool Requested(const std::vector<std::string>& args);
};
