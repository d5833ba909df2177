// Items as a sentence names them: "a, b lub c", or with another last word, "a, b i c".
#pragma once

#include <QString>
#include <QStringList>

QString ListInWords(QStringList items, const QString& lastWord = QStringLiteral("lub"));
