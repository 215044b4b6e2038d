#include "app/entry/CrashBox.h"

#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <cstdio>

void CrashBox::Show()
{
    // The console says it too: the box may come up after the pet's window has gone.
    std::fprintf(stderr, "Hearthling: %s: %s\n", kCaption, kText);
    std::fflush(stderr);
    hl::Services::current().messageBox->show(kText, kCaption, hl::MB_TASKMODAL | hl::MB_ICONERROR);
}

bool CrashBox::Requested(const std::vector<std::string>& args)
{
    return args.size() == 1 && args.front() == kArgument;
}
