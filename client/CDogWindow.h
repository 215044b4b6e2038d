#pragma once
#include "behaviour/IDogWindow.h"

class QWidget;

/// The pet window as the pet's state machine moves it.
class CDogWindow : public IDogWindow
{
public:
    /// The window outlives the state machine (the application destroys the dog first).
    explicit CDogWindow(QWidget& window) : window_(window) {}

    void GetRect(int& x, int& y, int& width, int& height) const override;
    void MoveTo(int x, int y) override;
    void SetSequenceFlag(bool flag) override { sequenceFlag_ = flag; }
    int GetScreenWidth() const override;
    int GetScreenHeight() const override;
    int GetSizePreset() const override;

    bool SequenceFlag() const { return sequenceFlag_; }

private:
    QWidget& window_;
    bool sequenceFlag_ = false;
};
