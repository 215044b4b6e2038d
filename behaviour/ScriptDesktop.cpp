/*
 * Posts a message carrying the close-request code to the window found by the pet window's class
 * name.
 */
#include "behaviour/ScriptDesktop.h"

#include "platform/PetWindowNames.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

void PetWindowScriptDesktop::PostExitRequest()
{
    hl::WindowMessage message;
    message.message = hl::PetWindow::kCloseRequest;
    hl::PostWindowMessage(hl::PetWindow::kClassName, message);
}
