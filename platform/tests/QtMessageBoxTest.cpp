/*
 * Tests hl::QtMessageBox, which turns hl::MB_ style flags into the buttons and icon of a
 * QMessageBox and turns the pressed button back into an hl::ID answer. configure is checked
 * directly on a box that is never shown. show is driven from end to end: a timer finds the modal
 * box once it is up and then either clicks a button or rejects the box, as Escape would.
 */
#include "platform/qt/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace
{
// One table row: the flags, the buttons and icon that configure must set, which button to press,
// and the answers for that press and for a rejected box.
struct BoxCase
{
    const char* name;
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    int answer;
    int answerOnEscape;
};

// Prints only the row name, so a failure says which case it was.
void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class QtMessageBoxTest : public ::testing::TestWithParam<BoxCase>
{
protected:
    // Without a display, Qt is switched to the offscreen platform so the boxes can still be shown;
    // the application is created only once for all tests.
    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariableIsSet("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "platform_qt_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            app_ = new QApplication(argc, argv); // lives to the end of the test program
    }

    /// Shows the box through show() and lets `act` answer it once it is up.
    static int showAndAnswer(unsigned flags, const std::function<void(QMessageBox*)>& act)
    {
        // show blocks inside the box's own event loop, so the answer has to come from a timer
        // running in that loop; the timer checks every 20 ms for the active modal widget.
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout,
                         [&]
                         {
                             if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                             {
                                 // The timer is stopped before acting so that the box is answered
                                 // only once.
                                 timer.stop();
                                 act(box);
                             }
                         });
        timer.start();
        hl::QtMessageBox messageBox;
        return messageBox.show("文本", "Error", flags);
    }

    static QApplication* app_;
};
QApplication* QtMessageBoxTest::app_ = nullptr;
} // namespace

TEST_P(QtMessageBoxTest, ButtonsIconAndAnswer)
{
    const BoxCase& c = GetParam();
    QMessageBox box;
    // configure is static: it fills in a box without showing it.
    hl::QtMessageBox::configure(box, "无法启动自动更新程序.\n请联系管理员", "Error", c.flags);
    EXPECT_EQ(box.standardButtons(), c.buttons);
    EXPECT_EQ(box.icon(), c.icon);
    EXPECT_EQ(box.text().toStdString(), "无法启动自动更新程序.\n请联系管理员");
    EXPECT_EQ(box.windowTitle().toStdString(), "Error");

    EXPECT_EQ(showAndAnswer(c.flags, [&](QMessageBox* b) { b->button(c.press)->click(); }), c.answer);
    // Following the table below, rejecting an OK-only box gives IDOK, a YesNo box gives IDNO and
    // an OkCancel box gives IDCANCEL.
    EXPECT_EQ(showAndAnswer(c.flags, [](QMessageBox* b) { b->reject(); }), c.answerOnEscape);
}

// The two YesNo rows press Yes in one case and No in the other, so both answers of the pair are
// covered.
INSTANTIATE_TEST_SUITE_P(
    platform, QtMessageBoxTest,
    ::testing::Values(
        BoxCase{"OK", hl::MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, hl::IDOK, hl::IDOK},
        BoxCase{"ErrorTaskModal", hl::MB_TASKMODAL | hl::MB_ICONERROR, QMessageBox::Ok, QMessageBox::Critical,
                QMessageBox::Ok, hl::IDOK, hl::IDOK},
        BoxCase{"OkCancelWarning", hl::MB_OKCANCEL | hl::MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Warning, QMessageBox::Ok, hl::IDOK, hl::IDCANCEL},
        BoxCase{"YesNoQuestionYes", hl::MB_YESNO | hl::MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Question, QMessageBox::Yes, hl::IDYES, hl::IDNO},
        BoxCase{"YesNoInformationNo", hl::MB_YESNO | hl::MB_ICONINFORMATION, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Information, QMessageBox::No, hl::IDNO, hl::IDNO}));
