/*
 * Forwards each call to a game pad that the constructor makes and this link owns, so callers see
 * only the link.
 */
#include "app/client/CGamePadLink.h"

#include "ui/toys/CGamePad.h"

CGamePadLink::CGamePadLink() : pad_(std::make_unique<CGamePad>()) {}

CGamePadLink::~CGamePadLink() = default;

bool CGamePadLink::IsKeyDown(int button) const
{
    return pad_->IsKeyDown(button);
}

int CGamePadLink::GetWidth() const
{
    return pad_->GetWidth();
}

int CGamePadLink::GetHeight() const
{
    return pad_->GetHeight();
}

void CGamePadLink::ShowAt(int x, int y)
{
    pad_->ShowAt(x, y);
}

void CGamePadLink::Hide()
{
    pad_->hide();
}
