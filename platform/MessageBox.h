#pragma once
#include <string>
#include <vector>

namespace hl
{
/// Message-box buttons and icons, with the Win32 values.
enum MessageBoxFlags : unsigned
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_TASKMODAL = 0x2000,
};
enum MessageBoxResult : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

/// A modal message box (MessageBox without owner).
class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    virtual int show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

/// Records boxes for tests and answers with `answer`.
class RecordingMessageBox : public IMessageBox
{
public:
    struct Box
    {
        std::string text;
        std::string caption;
        unsigned flags;
    };
    int show(const std::string& text, const std::string& caption, unsigned flags) override
    {
        boxes.push_back({text, caption, flags});
        return answer;
    }
    std::vector<Box> boxes;
    int answer = IDOK;
};

/// Writes the box to stderr and answers OK; used where no display is wanted.
class ConsoleMessageBox : public IMessageBox
{
public:
    int show(const std::string& text, const std::string& caption, unsigned flags) override;
};
} // namespace hl
