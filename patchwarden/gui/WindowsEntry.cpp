// The entry point of Patchwarden's windows, a module the program loads only for the second stage: the first stage
// and the one-shot runs never pay for loading the toolkit.
#include "patchwarden/SecondStageStart.h"
#include "patchwarden/gui/SecondStage.h"
#include "platform/Services.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <clocale>

extern "C" __attribute__((visibility("default"))) int HlPatchwardenWindows(int argc, char** argv,
                                                                           hl::SecondStageStart* start)
{
    int count = argc;
    QApplication app(count, argv);
    std::setlocale(LC_NUMERIC, "C");
    hl::QtMessageBox box;
    hl::Services gui = hl::Services::current();
    gui.messageBox = &box;
    hl::ScopedServices scoped(gui);
    return hl::SecondStage(*start).Run();
}
