#pragma once
#include "skin/CSkinDialog.h"
#include "skin/tests/WidgetTestSupport.h"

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

} // namespace uitest
