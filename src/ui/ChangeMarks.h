// Marks every field of the settings pages whose shown text differs from what the pages would
// show for the device's settings: a bold label, the accessible description "zmieniono", and a
// count on the line under the pages.
#pragma once

#include "ShownConf.h"

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;
class TFMain;

class ChangeMarks : public QObject {
    Q_OBJECT

public:
    explicit ChangeMarks(TFMain& window) : window(window) {}

    // What the device holds is known from now on: a read has completed.
    void Start();
    // The device's settings may have changed (a read or a write ran): compare again.
    void Rebase();
    int Count() const { return count; }

private:
    void Watch();
    void Update();
    bool MarkField(QWidget* field, bool changed);

    TFMain& window;
    ShownConf device;
    QHash<QWidget*, QString> descriptions; // each field's own, before any mark
    bool started = false;
    bool updating = false;
    int count = 0;
};
