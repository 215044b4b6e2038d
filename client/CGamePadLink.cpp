#include "client/CGamePadLink.h"

#include "ui/toys/CGamePad.h"

CGamePadLink::CGamePadLink() = default;

CGamePadLink::~CGamePadLink() = default;

CGamePad& CGamePadLink::Pad() const
{
    if (!pad_)
        pad_ = std::make_unique<CGamePad>();
    return *pad_;
}

bool CGamePadLink::IsKeyDown(int button) const
{
    return pad_ && pad_->IsKeyDown(button); // a pad never made has no key down
}

int CGamePadLink::GetWidth() const
{
    return Pad().GetWidth();
}

int CGamePadLink::GetHeight() const
{
    return Pad().GetHeight();
}

void CGamePadLink::ShowAt(int x, int y)
{
    Pad().ShowAt(x, y);
}

void CGamePadLink::Hide()
{
    if (pad_) // a pad never made is hidden already
        pad_->hide();
}
