#include "behaviour/ScriptDesktop.h"

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

namespace
{
const char* const kPetWindowClass = "TumblekinOgreD3D9Wnd";
} // namespace

void PetWindowScriptDesktop::PostExitRequest()
{
    hl::WindowMessage message;
    message.message = WM_USER + 100;
    hl::PostWindowMessage(kPetWindowClass, message);
}
