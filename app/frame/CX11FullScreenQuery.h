#pragma once
#include "app/frame/IFullScreenQuery.h"

#include <memory>

class X11Session;

/// The window manager's view: the root window's _NET_ACTIVE_WINDOW and that window's
/// _NET_WM_STATE_FULLSCREEN. Uses a connection of its own, opened on first use.
class CX11FullScreenQuery : public IFullScreenQuery
{
public:
    CX11FullScreenQuery();
    ~CX11FullScreenQuery() override;
    CX11FullScreenQuery(const CX11FullScreenQuery&) = delete;
    CX11FullScreenQuery& operator=(const CX11FullScreenQuery&) = delete;

    std::optional<bool> IsActiveWindowFullScreen() override;

private:
    std::unique_ptr<X11Session> session_;
};
