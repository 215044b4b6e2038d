#pragma once
#include "client/CInteractiveUi.h"

/// The interactive handler's view with the client's tray balloon.
class CClientInteractiveUi : public CInteractiveUi
{
public:
    using CInteractiveUi::CInteractiveUi;

    void ShowTrayBalloon(const std::string& text, const std::string& title) override;
};
