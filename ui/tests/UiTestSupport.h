#pragma once
#include "skin/CSkinDialog.h"
#include "skin/tests/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

namespace uitest
{
/// Clicks control `id` of the modal dialog that comes up next, once it is up.
inline void ClickWhenModal(int id)
{
    QTimer::singleShot(0,
                       [id]
                       {
                           auto* dialog = dynamic_cast<CSkinDialog*>(QApplication::activeModalWidget());
                           if (dialog && dialog->Control(id))
                               Click(dialog->Control(id));
                           else if (QWidget* modal = QApplication::activeModalWidget())
                               modal->close();
                       });
}

/// Presses control `id` of the modal dialog that comes up next, once it is up, and never lets it go, as when the
/// release goes astray. A dialog the press left standing fails the test and is closed a while later, so that the
/// test ends rather than hangs: the close alone could not tell it, since closing is what some buttons do.
inline void PressWhenModal(int id)
{
    QTimer::singleShot(0,
                       [id]
                       {
                           QPointer<QWidget> modal = QApplication::activeModalWidget();
                           auto* dialog = dynamic_cast<CSkinDialog*>(modal.data());
                           if (auto* button = dialog ? qobject_cast<QAbstractButton*>(dialog->Control(id)) : nullptr)
                               emit button->pressed();
                           else
                               ADD_FAILURE() << "no modal dialog with control " << id << " to press";
                           QTimer::singleShot(3000,
                                              [modal, id]
                                              {
                                                  if (!modal || !modal->isVisible())
                                                      return;
                                                  ADD_FAILURE()
                                                      << "the press of control " << id << " left the dialog standing";
                                                  modal->close();
                                              });
                       });
}
} // namespace uitest
