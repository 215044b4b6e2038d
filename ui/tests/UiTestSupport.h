#pragma once
#include "skin/CSkinDialog.h"
#include "skin/tests/WidgetTestSupport.h"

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
/// release goes astray. A dialog still up a while later is closed, so that a test sees a wrong result, not a hang.
inline void PressWhenModal(int id)
{
    QTimer::singleShot(0,
                       [id]
                       {
                           QPointer<QWidget> modal = QApplication::activeModalWidget();
                           auto* dialog = dynamic_cast<CSkinDialog*>(modal.data());
                           if (auto* button = dialog ? qobject_cast<QAbstractButton*>(dialog->Control(id)) : nullptr)
                               emit button->pressed();
                           QTimer::singleShot(3000,
                                              [modal]
                                              {
                                                  if (modal && modal->isVisible())
                                                      modal->close();
                                              });
                       });
}
} // namespace uitest
