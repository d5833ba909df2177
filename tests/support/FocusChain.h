// The controls under a widget that Tab visits, in the order of the focus chain.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

inline std::vector<std::string> FocusChain(const QWidget* within, QWidget* first) {
    std::vector<std::string> order;
    QWidget* widget = first;
    do {
        if (within->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            order.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return order;
}
