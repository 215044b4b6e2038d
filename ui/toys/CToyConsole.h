#pragma once
#include "ui/toolwindow/CPetToolWindow.h"

#include <QPixmap>

#include <functional>
#include <string>

/// The toy console: a small topmost panel that tells how to play with the toy that plays and whose one button
/// (不玩了, stop playing) tires the current toy. The toys show it at the bottom right of the screen.
class CToyConsole : public CPetToolWindow
{
public:
    static constexpr int kTireButton = 1120;
    using Tire = std::function<void()>;

    /// `tire` runs once per click of the button (the client posts the message that tires the toy).
    explicit CToyConsole(Tire tire);

    /// Shows how to play with the toy of that class and name (the fetch game's class plays the ball, the disk
    /// and the cube; the ball's card for a toy it has no card for).
    void ExplainToy(const std::string& className, const std::string& toyName = std::string());
    const std::string& ExplainedToy() const { return explained_; }
    const std::string& ExplainedToyName() const { return explainedName_; }

protected:
    void OnCommand(int id, int code) override;

private:
    Tire tire_;
    QPixmap picture_;
    std::string explained_ = "CToy";
    std::string explainedName_;
};
