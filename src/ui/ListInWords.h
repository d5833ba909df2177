// Items as a sentence names them: "a, b lub c".
#pragma once

#include <QString>
#include <QStringList>

QString ListInWords(QStringList items);
