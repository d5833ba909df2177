// Where a list draws its current item's text: its size hint can leave that narrower than its
// longest item.
#pragma once

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

inline QRect ComboTextField(const QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                         list);
}
