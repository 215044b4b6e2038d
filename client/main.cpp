#include "app/entry/CrashBox.h"
#include "app/entry/EntryPoint.h"
#include "app/frame/CDisplayLossWatch.h"
#include "app/window/CPetFramePresenter.h"
#include "app/window/CRasteriserThreads.h"
#include "client/RunApplication.h"
#include "platform/AudioLibraryLogs.h"
#include "platform/Services.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool HasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

/// The pet window's frame buffers change size with every game that widens it. With the allocator's sliding
/// threshold those blocks would come from the heap, which grows with each new size and never shrinks; above a fixed
/// size they are mapped of their own and handed back when freed. The threshold is fixed when the render loop first
/// takes the toolkit's events, at the end of the first frame: fixed from the start, every large block the start-up
/// makes and frees (textures, meshes, scripts) would be mapped, faulted in and unmapped afresh, a tenth of the
/// start's processor time.
void FixTheMappingThresholdOnceRunning()
{
    QTimer::singleShot(0, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
}
} // namespace

int main(int argc, char** argv)
{
    // Before anything else: the signal's default action would end the client, as early as it comes.
    CPetFramePresenter::InstallCountSignal();
    // Before anything loads OpenAL Soft (the toolkit's multimedia included).
    QuietAudioLibraryLogs();
    const std::string program = argv[0];
    std::vector<std::string> args(argv + 1, argv + argc);

    // The toolkit comes first so that every message box of the run is a real one.
    std::unique_ptr<QApplication> toolkit;
    hl::QtMessageBox messageBox;
    if (HasDisplay())
    {
        // Before the toolkit's first connection to the display, which may already set up GL.
        CRasteriserThreads::Limit();
        // The web pages' engine, loaded with the first page, shares GL contexts with the toolkit: that must be
        // said before the toolkit exists.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        toolkit = std::make_unique<QApplication>(argc, argv);
        // A display lost before the pet window exists ends the process at once: nothing was changed yet.
        CDisplayLossWatch::Install({});
        FixTheMappingThresholdOnceRunning();
        hl::Services services = hl::Services::current();
        services.messageBox = &messageBox;
        hl::Services::install(services);
    }
    std::setlocale(LC_NUMERIC, "C");
    // Started by a client that a fatal signal ended: only the box that tells the user.
    if (CrashBox::Requested(args))
    {
        CrashBox::Show();
        return 0;
    }
    return HearthlingMain(program, args, RunApplication);
}
