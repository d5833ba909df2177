/*
 * Sets the name twice for a combo box, because its popup's view is a separate widget.
 */
#include "AccessibleName.h"

#include <QAbstractItemView>
#include <QComboBox>

void SetAccessibleName(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    if (auto* list = qobject_cast<QComboBox*>(control))
        list->view()->setAccessibleName(name);
}
