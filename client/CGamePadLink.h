#pragma once
#include "physics/toys/IGamePad.h"

#include <memory>

class CGamePad;

/// The game pad window as the car and the helicopter see it. Owns the window: the registry drops the link
/// before the toolkit goes. The window is made when a toy first asks for it.
class CGamePadLink : public IGamePad
{
public:
    CGamePadLink();
    ~CGamePadLink() override;

    bool IsKeyDown(int button) const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void ShowAt(int x, int y) override;
    void Hide() override;
    CGamePad& Pad() const;
    /// Whether the window was made yet.
    bool HasPad() const { return pad_ != nullptr; }

private:
    mutable std::unique_ptr<CGamePad> pad_;
};
