#pragma once
#include <string>

/// The user guide's flashing menu item: which text flashes, whether it flashes now, the blink phase and
/// the command id of the last item drawn with that text. Render thread only.
class CPetMenuFlash
{
public:
    static constexpr const char* kInitialText = "主菜单";
    static constexpr int kNoCommand = -1;

    /// The guide's switch: an item's text and true while a step points at it, "" and false afterwards.
    void SetFlashItem(const std::string& text, bool flashing)
    {
        text_ = text;
        flashing_ = flashing;
    }
    const std::string& Text() const { return text_; }
    bool Flashing() const { return flashing_; }
    /// One run of the flash drawing: flips the blink phase while flashing; true when this run draws the ring,
    /// which is every other run.
    bool NextBlink()
    {
        if (!flashing_)
            return false;
        blink_ = !blink_;
        return !blink_;
    }
    void RecordCommand(int command) { command_ = command; }
    int Command() const { return command_; }

private:
    std::string text_ = kInitialText;
    bool flashing_ = false;
    bool blink_ = false;
    int command_ = kNoCommand;
};
