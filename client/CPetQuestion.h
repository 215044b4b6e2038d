#pragma once
#include <string>

class QWidget;

/// The client's own message box asked from the pet: the skinned box with an empty title, centred over the
/// pet window and kept above it (the pet window itself stays above every other window).
class CPetQuestion
{
public:
    /// The pet window outlives every question; null centres the box on the screen.
    explicit CPetQuestion(QWidget* petWindow) : petWindow_(petWindow) {}

    /// Mode 0: OK alone; mode 1: OK and Cancel. Modal; true when the user pressed OK.
    bool Ask(const std::string& text, int mode) const;

private:
    QWidget* petWindow_;
};
