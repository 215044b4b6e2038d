#pragma once
// The one QApplication of a Qt test program, on the offscreen platform unless one is chosen.
#include <QApplication>
#include <cstdlib>

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "patchwarden_gui_tests";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: Qt's devices must not be torn down by static destructors after main.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
