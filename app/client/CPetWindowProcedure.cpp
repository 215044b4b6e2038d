/*
 * Decides what the pet window does with each message. The widget manager sees the message first,
 * and a message it takes ends there. Close, session-end and the client's own close message ask the
 * frame to exit; the bring-back command places the pet window again. Every message returns 0.
 */
#include "app/client/CPetWindowProcedure.h"

#include "app/entry/EntryPoint.h"
#include "app/frame/CPetWidgetManager.h"
#include "app/frame/HLFrameListener.h"
#include "app/system/CSystem.h"

LRESULT CPetWindowProcedure::operator()(const hl::WindowMessage& m) const
{
    if (CPetWidgetManager::Instance().ProcessMessage(0, m.message, m.wParam, m.lParam))
        return 0;
    HLFrameListener* frame = HLFrameListener::Current();
    switch (m.message)
    {
    case WM_CLOSE:
    case WM_HL_CLOSE:
    case WM_QUERYENDSESSION:
        if (frame)
            frame->RequestExit();
        return 0;
    case WM_COMMAND:
        // The bring-back command of a second start: the pet window goes back to its place.
        if ((m.wParam & 0xFFFF) == kBringBackCommand && frame)
            frame->PlaceOnDesktop();
        return 0;
    default:
        return 0;
    }
}
