#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

/// What every widget test needs: the toolkit's application and clicks (the waits are testsupport's).
namespace uitest
{
/// The toolkit's application for widget tests; offscreen unless the test program asked for a display.
inline void EnsureApplication()
{
    if (qApp)
        return;
    if (!std::getenv("HL_UI_TEST_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

/// A test whose members may be widgets: the application exists before they are made.
class ApplicationTest : public testing::Test
{
protected:
    ApplicationTest() { EnsureApplication(); }
};

/// A left click (press and release) in the middle of the widget.
inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
} // namespace uitest
